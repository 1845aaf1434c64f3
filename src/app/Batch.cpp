/*
 * Turns lines of key names and colon commands into calls on one engine and writes the results as
 * JSON Lines. runBatch hands each line to a BatchSession, which splits it at blanks and works
 * through the tokens from left to right. A key, a paste or an accepted :set is followed by a line
 * with the whole state, while :log and a clipboard copy write lines of their own. Log events come
 * back through BatchHost to the log builder, whose memo supplies both :log and the state's
 * LogLine. A bad :set is reported on the error stream and turns the exit status to 1, but the run
 * goes on.
 */
#include "app/Batch.h"

#include "engine/KeyTokens.h"
#include "util/Text.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <vector>

namespace calc {

namespace {

using text::isBlank;

// The text is a view into the line it was cut from, so a token must not outlive that line.
struct Token
{
    std::string_view text;
    std::size_t end; // position just after the token in its line
};

// The position after each token lets runLine recover the unsplit rest of a line. "1  + " gives "1"
// with end 1 and "+" with end 4; the blank at the end gives no token.
std::vector<Token> splitTokens(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not well-formed.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // These bounds apply to the second byte only, the one place where the lead byte can narrow the
    // range; later bytes are held to 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // A second byte below 90 after F0 would be an overlong form, and one above 8F after F4
        // would pass U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // This must come before the bytes after the lead are read, or a sequence cut off at the end of
    // the text would be read past its end.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

// JSON's escapes; a desktop entry's value (platform/xdg) has other rules and keeps its own escaper.
std::string jsonString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\uFFFD";
                // Only one byte is skipped, so that a good character right after a broken sequence
                // is kept: E2 82 41 gives U+FFFD twice and then "A".
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0x0F];
            } else {
                out += c;
            }
            break;
        }
        ++i;
    }
    out += '"';
    return out;
}

// The pointer is null until the session's constructor body sets it; an event that comes earlier is
// dropped.
void BatchHost::addLogEntry(LogEvent event)
{
    if (log != nullptr)
        log->addLogEntry(event);
}

// Written at the moment of the copy, so a copy made while a key is being handled stands before
// that key's state line.
void BatchHost::setClipboardText(const std::string& text)
{
    m_out << "{\"clipboard\":" << jsonString(text) << "}\n";
}

// The builder needs the memo, the engine's state and the host, so these must stay declared before
// it in the class. The host in turn needs the builder, and gets it by pointer once both exist.
BatchSession::BatchSession(std::ostream& out, std::ostream& err)
    : m_out(out), m_err(err), m_host(out), m_engine(m_host), m_builder(m_memo, m_engine.state(), m_host)
{
    m_host.log = &m_builder;
}

void BatchSession::runLine(std::string_view line)
{
    // std::getline removes only the LF, so a line that ended in CR LF still carries its CR.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::vector<Token> tokens = splitTokens(line);
    if (tokens.empty())
        return;
    if (tokens.front().text == ":paste") {
        // The rest of the line after one blank is the clipboard's text; ":paste" alone has none.
        std::string_view rest = line.substr(tokens.front().end);
        if (rest.empty()) {
            runPaste(std::nullopt);
        } else {
            // Just one blank is taken off, so further blanks belong to the text: ":paste  12"
            // pastes " 12". ":paste " pastes an empty text, which differs from no text at all.
            rest.remove_prefix(1);
            runPaste(std::string(rest));
        }
        return;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i].text;
        if (token == ":set") {
            if (i + 1 == tokens.size()) {
                m_err << "calc_tr48: команда :set без значения\n";
                m_ok = false;
                continue;
            }
            // The next token is taken as the assignment whatever it is, so in ":set 5 +" the 5 is
            // not pressed: it fails for want of "=", and the "+" is still handled.
            ++i;
            if (applySetting(tokens[i].text))
                writeState(tokens[i].text);
            else
                m_ok = false;
            continue;
        }
        if (token == ":paste") {
            runPaste(std::nullopt); // not first on its line: a clipboard without text
            continue;
        }
        runToken(token);
    }
    m_out.flush();
}

void BatchSession::runToken(std::string_view token)
{
    if (token == ":copy") {
        m_engine.copyToClipboard();
        return;
    }
    if (token == ":log") {
        m_out << "{\"log\":[";
        const auto& lines = m_memo.lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_out << (i == 0 ? "" : ",") << jsonString(lines[i]);
        m_out << "]}\n";
        return;
    }
    // The rounding key's setting is read at each press, so a :set earlier on the same line already
    // counts.
    pressToken(m_engine, m_host.config.roundKeyEnabled, token);
    writeState(token);
}

// The host holds the text only during the call, so no later paste can meet it again. The state
// line shows "in" as empty both for no text and for an empty one.
void BatchSession::runPaste(std::optional<std::string> text)
{
    // Copied before the move below, which leaves the text unusable for the state line.
    const std::string in = text.value_or(std::string());
    m_host.pasteText = std::move(text);
    m_engine.pasteFromClipboard();
    m_host.pasteText.reset();
    writeState(in);
}

bool BatchSession::applySetting(std::string_view assignment)
{
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos) {
        m_err << "calc_tr48: в команде :set нет знака \"=\": " << assignment << '\n';
        return false;
    }
    const std::string_view key = assignment.substr(0, eq);
    // A number beyond the int range counts as the nearer end, which every setting then holds
    // within its own range.
    const std::optional<int> value = text::parseInteger(assignment.substr(eq + 1), text::OutOfRange::Clamp);
    if (!value) {
        m_err << "calc_tr48: значение не целое число: " << assignment << '\n';
        return false;
    }
    // A key that names no setting and a setting that the batch mode does not apply get the same
    // message. The value was parsed first, so a bad value is reported even when the key is unknown
    // too.
    if (const std::optional<Setting> setting = settingByKey(key); !setting || !applyEngineSetting(*setting, *value)) {
        m_err << "calc_tr48: неизвестный ключ настройки: " << key << '\n';
        return false;
    }
    return true;
}

// The settings of sys.ini that reach the engine; the others have no meaning without a window.
bool BatchSession::applyEngineSetting(Setting setting, int value)
{
    // A reference to the host's own settings, from which settings() makes its copy, so a change
    // shows at the engine's next request.
    EngineSettings& s = m_host.config;
    const bool on = value != 0;
    switch (setting) {
    case Setting::EOkr:
        // The two numeric settings treat excess differently: EOkr=9 is held at 7, the nearest end,
        // but TypeOkr=9 becomes -1, since a rule number has no nearest neighbour that would mean
        // the same.
        s.roundingDecimals = std::clamp(value, -7, 7);
        return true;
    case Setting::TypeOkr:
        s.roundingRule = (value >= 0 && value <= 4) ? value : -1;
        return true;
    case Setting::CBOkr:
        s.roundKeyEnabled = on;
        return true;
    case Setting::ShowBtnF:
        s.extendedKeys = on;
        return true;
    case Setting::BuffObm:
        s.copyResultToClipboard = on;
        return true;
    case Setting::Rad_Gr:
        // The angle unit is part of the engine's state and not of the host's settings, so it goes
        // through the engine.
        m_engine.setRadians(on);
        return true;
    case Setting::Blink:
        s.blink = on;
        return true;
    case Setting::KeyDown:
        s.keyDown = on;
        return true;
    case Setting::Sound:
        s.sound = on;
        return true;
    default:
        return false;
    }
}

// Writes one complete line, with "in" naming the token, assignment or pasted text that led to this
// state.
void BatchSession::writeState(std::string_view in)
{
    const EngineState& e = m_engine.state();
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    // Texts go through jsonString, so a quote or a broken byte in them cannot spoil the line.
    // LastKey is an empty string while the engine has no last key.
    m_out << "{\"in\":" << jsonString(in) << ",\"RegX\":" << jsonString(e.regX) << ",\"SignX\":" << e.signX
          << ",\"RegY\":" << jsonString(e.regY) << ",\"SignY\":" << e.signY
          << ",\"PendingOp\":" << jsonString(operationName(e.pendingOp))
          << ",\"OpState\":" << static_cast<int>(e.opState) << ",\"RegM\":" << jsonString(e.regM)
          << ",\"SignM\":" << e.signM << ",\"ErrorFlag\":" << flag(e.errorFlag) << ",\"DigitCount\":" << e.digitCount
          << ",\"PointEntered\":" << flag(e.pointEntered) << ",\"NumberEntered\":" << flag(e.numberEntered)
          << ",\"FMode\":" << flag(e.fMode) << ",\"ArcMode\":" << flag(e.arcMode) << ",\"Radians\":" << flag(e.radians)
          << ",\"LastKey\":" << jsonString(e.lastKey ? keyName(*e.lastKey) : std::string_view())
          << ",\"LogLine\":" << jsonString(m_memo.lastLine()) << "}\n";
}

// A last line without a newline still runs. The status is taken after the whole input, so one bad
// :set gives 1 however many good lines follow.
int runBatch(std::istream& in, std::ostream& out, std::ostream& err)
{
    BatchSession session(out, err);
    std::string line;
    while (std::getline(in, line))
        session.runLine(line);
    out.flush();
    return session.ok() ? 0 : 1;
}

} // namespace calc
