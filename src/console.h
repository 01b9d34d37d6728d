#pragma once

// Readies the process's standard streams for announcements: UTF-8 text, and
// a write to a closed pipe that fails with an error instead of killing the
// watcher outright.
void setupconsole();
