// Pages for the end-to-end tests, and what a watcher makes of them.
#pragma once

#include <string>
#include <vector>

// A file of tests/fixtures; throws if it is missing or empty.
std::string fixture(const std::string &name);

// One item of a news column, and a page whose news column holds the items.
std::string item(const std::string &title, const std::string &date, const std::string &href);
std::string column(const std::string &items);

// As many <a x y z w> as fit in `bytes`: mark-up whose tree takes seventy
// times its size.
std::string densemarkup(size_t bytes);

// What a watcher announces on its first look at fixtures/home.html, and the
// addresses it opens for it under the site root, sorted.
std::string homeannounced();
std::vector<std::string> homelinks(const std::string &root);

std::vector<std::string> sorted(std::vector<std::string> list);
