#pragma once

// The CPU time this thread has used, in seconds.
double cpuseconds();
