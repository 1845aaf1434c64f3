/*
 * Turns one line of text into a map from key to typed value in a single left-to-right pass. One
 * cursor is shared by the parsing methods: each looks at the current character, picks its branch
 * and moves the cursor past what it consumed, so the next method starts right behind it.
 * Whitespace between tokens is not skipped, so the objects must be written compactly. Malformed
 * input ends in an exception. The free functions at the end parse a line and fetch a value by key,
 * throwing when the key is absent or holds another type.
 */
#pragma once

// Reads the flat JSON objects of the batch protocol: string, integer, boolean and string-array values.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calc::test {

using JsonValue = std::variant<std::string, long long, bool, std::vector<std::string>>;
using JsonObject = std::map<std::string, JsonValue>;

// Keeps a view, not a copy, so the text must outlive the parser. The cursor is not rewound, which
// makes an instance good for one object.
class JsonLineParser
{
public:
    explicit JsonLineParser(std::string_view text) : m_text(text) {}

    JsonObject object()
    {
        JsonObject result;
        expect('{');
        if (peek() == '}') {
            ++m_pos;
            return result;
        }
        while (true) {
            const std::string key = string();
            expect(':');
            // A repeated key overwrites the earlier value, so the last one wins.
            result[key] = value();
            // After a comma the loop demands another quoted key, so a trailing comma as in
            // {"a":1,} throws at the brace.
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            expect('}');
            break;
        }
        if (m_pos != m_text.size())
            throw std::runtime_error("text after the object");
        return result;
    }

private:
    // Looks without consuming. The bounds check sits here, so callers can test the next character
    // without checking the length themselves.
    char peek() const
    {
        if (m_pos >= m_text.size())
            throw std::runtime_error("unexpected end");
        return m_text[m_pos];
    }
    void expect(char c)
    {
        if (peek() != c)
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(m_pos));
        ++m_pos;
    }
    JsonValue value()
    {
        const char c = peek();
        if (c == '"')
            return string();
        if (c == '[') {
            ++m_pos;
            std::vector<std::string> items;
            if (peek() == ']') {
                ++m_pos;
                return items;
            }
            while (true) {
                items.push_back(string());
                if (peek() == ',') {
                    ++m_pos;
                    continue;
                }
                expect(']');
                return items;
            }
        }
        // substr shortens its result near the end of the text, so a cut-off "tru" merely compares
        // unequal and is then rejected as a number without digits.
        if (m_text.substr(m_pos, 4) == "true") {
            m_pos += 4;
            return true;
        }
        if (m_text.substr(m_pos, 5) == "false") {
            m_pos += 5;
            return false;
        }
        // Takes an optional minus and decimal digits. For 1.5 the scan stops at the point, and the
        // caller then throws because it finds neither a comma nor a closing character. A value
        // beyond long long makes stoll throw.
        std::size_t end = m_pos;
        if (end < m_text.size() && m_text[end] == '-')
            ++end;
        while (end < m_text.size() && m_text[end] >= '0' && m_text[end] <= '9')
            ++end;
        if (end == m_pos)
            throw std::runtime_error("bad value at " + std::to_string(m_pos));
        const long long number = std::stoll(std::string(m_text.substr(m_pos, end - m_pos)));
        m_pos = end;
        return number;
    }
    // Spreads the code over one to three bytes, six bits per continuation byte. For 0x41F the top
    // bits give 0xC0 | 0x10 = 0xD0 and the low six give 0x80 | 0x1F = 0x9F.
    static void appendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    std::string string()
    {
        expect('"');
        std::string out;
        while (true) {
            const char c = peek();
            ++m_pos;
            if (c == '"')
                return out;
            // Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is
            // signed and would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                throw std::runtime_error("raw control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = peek();
            ++m_pos;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u':
                appendUtf8(out, static_cast<unsigned>(std::stoul(std::string(m_text.substr(m_pos, 4)), nullptr, 16)));
                m_pos += 4;
                break;
            default:
                throw std::runtime_error("bad escape");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

inline JsonObject parseJsonLine(std::string_view line)
{
    return JsonLineParser(line).object();
}

inline std::string text(const JsonObject& o, const std::string& key)
{
    return std::get<std::string>(o.at(key));
}

inline long long number(const JsonObject& o, const std::string& key)
{
    return std::get<long long>(o.at(key));
}

inline bool flag(const JsonObject& o, const std::string& key)
{
    return std::get<bool>(o.at(key));
}

} // namespace calc::test
