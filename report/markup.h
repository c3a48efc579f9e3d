// SPDX-License-Identifier: GPL-3.0-or-later
// HTML by construction: Markup is text that is markup, and only a string literal of the
// program, a number or the escaper (EscapeHtml, AppendEscaped) makes it. A text from outside (a
// name, a path) can reach a page only through the escaper: passing it where markup is wanted
// does not compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

class Markup {
  public:
    Markup() = default;
    // A literal of the program is markup as written (an array of characters, never a pointer
    // or a string made at run time).
    template <std::size_t N>
    Markup(const char (&literal)[N])  // NOLINT(google-explicit-constructor): literals mix freely
        : text_(literal, N - 1) {}

    static Markup Number(std::int64_t value);

    Markup& operator+=(const Markup& more) {
        text_ += more.text_;
        return *this;
    }
    // A literal is appended as it is, without a Markup of its own on the way.
    template <std::size_t N>
    Markup& operator+=(const char (&literal)[N]) {
        text_.append(literal, N - 1);
        return *this;
    }
    friend Markup operator+(Markup left, const Markup& right) {
        left += right;
        return left;
    }
    template <std::size_t N>
    friend Markup operator+(Markup left, const char (&literal)[N]) {
        left += literal;
        return left;
    }

    // Appends a number, or a text escaped as EscapeHtml escapes it, without a Markup between.
    Markup& AppendNumber(std::int64_t value);
    Markup& AppendEscaped(std::string_view utf8);
    void reserve(std::size_t size) { text_.reserve(size); }
    void clear() { text_.clear(); }

    bool empty() const { return text_.empty(); }
    const std::string& str() const { return text_; }
    std::string Release() && { return std::move(text_); }

  private:
    std::string text_;
};

// UTF-8 text as HTML text, safe in element text and in quoted attribute values: the five
// markup characters become references, and invalid UTF-8 and control characters become U+FFFD.
Markup EscapeHtml(std::string_view utf8);

}  // namespace ostrel
