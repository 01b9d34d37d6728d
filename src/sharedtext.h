// A text that many news items can hold at once without a copy each: the
// date of an li is read once and shared by every link in it, however many
// links and however long the date. Reads like std::optional<std::string>:
// empty, or a text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

class sharedtext {
public:
    sharedtext() = default;
    sharedtext(std::nullopt_t) {}
    sharedtext(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    sharedtext(const char *text) : sharedtext(std::string(text)) {}

    explicit operator bool() const { return text_ != nullptr; }
    bool has_value() const { return text_ != nullptr; }
    const std::string &operator*() const { return *text_; }
    const std::string *operator->() const { return text_.get(); }
    std::string value_or(std::string other) const { return text_ ? *text_ : other; }

private:
    std::shared_ptr<const std::string> text_;
};
