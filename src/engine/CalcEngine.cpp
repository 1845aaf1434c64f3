// Key dispatch and the handlers of the calculator's keys.

#include "engine/CalcEngine.h"
#include "engine/Decimal.h"

#include <algorithm>

namespace calc {

namespace {

enum KeyIndex : int
{
    kPoint = 10,
    kSign,
    kPlus,
    kMinus,
    kTimes,
    kDivide,
    kEquals,
    kSqrt,
    kPercent,
    kClear,
    kClearEntry,
    kMemoryClear,
    kMemoryRecall,
    kMemoryPlus,
    kMemoryMinus,
};

int keyIndexOf(std::string_view key)
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

bool isPoint(char c)
{
    return c == '.' || c == ',';
}

bool hasPoint(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), isPoint);
}

} // namespace

bool isKeyName(std::string_view key)
{
    return keyIndexOf(key) >= 0;
}

TCalcEngine::TCalcEngine(EngineHost& host) : m_host(host)
{}

void TCalcEngine::PressKey(const std::string& key)
{
    const int index = keyIndexOf(key);
    if (index < 0)
        return;
    KeyHit = true;
    // The same key twice within the face's 20 ms guard is one press bouncing, not two presses.
    if (m_host.repeatGuardRunning() && key == LastKey)
        return;
    if (m_host.settings().keyDown)
        m_host.showPressedKey();
    m_host.playKeySound();
    Dispatch(index);
    if (FMode && index == 0) {
        ArcMode = !ArcMode;
    } else {
        FMode = false;
        ArcMode = false;
    }
    LastKey = key;
}

void TCalcEngine::Dispatch(int index)
{
    if (index <= 9) {
        if (!FMode) {
            DigitKey(static_cast<char>('0' + index));
            return;
        }
        switch (index) {
        case 1:
            FunctionKey(ArcMode ? "arcsin" : "sin", ArcMode ? "arcsin1" : "sin1", ArcMode ? "arcsin2" : "sin2");
            break;
        case 2:
            FunctionKey(ArcMode ? "arccos" : "cos", ArcMode ? "arccos1" : "cos1", ArcMode ? "arccos2" : "cos2");
            break;
        case 3:
            FunctionKey(ArcMode ? "arctg" : "tg", ArcMode ? "arctg1" : "tg1", ArcMode ? "arctg2" : "tg2");
            break;
        case 4:
            FunctionKey("ex", "ex1", "ex2");
            break;
        case 5:
            PiKey();
            break;
        case 6:
            OperationKey("^");
            break;
        case 7:
            FunctionKey("ln", "ln1", "ln2");
            break;
        case 8:
            FunctionKey("lg", "lg1", "lg2");
            break;
        case 9:
            FunctionKey("fact", "fact1", "fact2");
            break;
        default: // "0" only switches ArcMode, after the handler
            break;
        }
        return;
    }
    switch (index) {
    case kPoint:
        if (FMode)
            FunctionKey("1/x", "x1m1", "x1m2");
        else
            PointKey();
        break;
    case kSign:
        if (FMode)
            FunctionKey(ArcMode ? "arcctg" : "ctg", ArcMode ? "arcctg1" : "ctg1", ArcMode ? "arcctg2" : "ctg2");
        else
            SignKey();
        break;
    case kPlus:
    case kMinus:
    case kTimes:
    case kDivide:
        OperationKey(std::string(kKeyNames[static_cast<std::size_t>(index)]));
        break;
    case kEquals:
        if (FMode)
            RoundKey();
        else
            EqualsKey();
        break;
    case kSqrt:
        if (FMode)
            FunctionKey("x*x", "x21", "x22");
        else
            SqrtKey();
        break;
    case kPercent:
        if (!FMode)
            PercentKey();
        break;
    case kClear:
        ClearAll();
        break;
    case kClearEntry:
        ClearEntry();
        break;
    case kMemoryClear:
        MemoryClearKey();
        break;
    case kMemoryRecall:
        MemoryRecallKey();
        break;
    case kMemoryPlus:
    case kMemoryMinus:
        MemoryAddKey(std::string(kKeyNames[static_cast<std::size_t>(index)]));
        break;
    default:
        break;
    }
}

void TCalcEngine::ShowNumber(const std::string& text)
{
    std::string t = text;
    if (ErrorFlag && t != "0") {
        // The E state shows all eight digits: 1 becomes 1.0000000, 485.254 becomes 485.25400.
        const std::size_t full = hasPoint(t) ? 9 : 8;
        if (t.size() < full) {
            if (full == 8)
                t += '.';
            t.append(full - text.size(), '0');
        }
    }
    const auto first = t.find_first_not_of(' ');
    const auto last = t.find_last_not_of(' ');
    RegX = first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
    m_host.drawIndicator(m_host.blinkTimerRunning() ? std::string() : RegX);
}

void TCalcEngine::StartBlink(int milliseconds)
{
    if (!m_host.settings().blink)
        return;
    m_host.stopBlinkTimer();
    m_host.startBlinkTimer(milliseconds);
}

void TCalcEngine::BlinkTimerExpired()
{
    ShowNumber(RegX);
}

void TCalcEngine::ToggleFMode()
{
    if (!m_host.settings().showBtnF || ErrorFlag)
        return;
    m_host.playKeySound();
    FMode = !FMode;
    ArcMode = false;
}

void TCalcEngine::ToggleAngleUnit()
{
    m_host.playKeySound();
    Radians = !Radians;
}

std::string TCalcEngine::MemoryCaption() const
{
    return std::string("П= ") + (SignM < 1 ? "-" : "") + RegM;
}

std::string TCalcEngine::MemoryText() const
{
    return (SignM < 0 ? "-" : "+") + RegM;
}

void TCalcEngine::LoadMemory(std::string_view stored)
{
    SignM = !stored.empty() && stored.front() == '-' ? -1 : 1;
    const std::string_view digits = stored.empty() ? stored : stored.substr(1);
    RegM = IsNumberText(digits) ? CutToEightDigits(digits, true) : "0";
    if (RegM == "0")
        SignM = 1;
    RefreshMemoryLabel();
}

void TCalcEngine::RefreshMemoryLabel()
{
    m_host.refreshMemoryLabel(MemoryCaption());
}

void TCalcEngine::FixNegativeZero()
{
    if (RegX == "0" && SignX == -1)
        SignX = 1;
}

// "С": everything but the memory, the angle unit and the blink interval.
void TCalcEngine::ClearAll()
{
    RegX = "0";
    RegY = "0";
    PendingOp.clear();
    OpState = 0;
    SignX = 1;
    SignY = 1;
    ErrorFlag = false;
    EndEntry();
    LastKey.clear();
    NumberEntered = false;
    StartBlink(200);
    ShowNumber(RegX);
    Log("С");
}

// "СК" clears a mistyped operand but keeps RegY and the pending operation. In the E state it keeps
// the approximate value, so the computation can go on with it (it stands for the value * 10^8).
void TCalcEngine::ClearEntry()
{
    if (LastKey == "СК") {
        if (!ErrorFlag) {
            StartBlink(BlinkInterval);
            ShowNumber(RegX);
        }
        return;
    }
    if (!ErrorFlag) {
        if (NumberEntered) {
            DigitCount = 0;
            RegX = "0";
            SignX = 1;
            PointEntered = false;
            BlinkInterval = 200;
            StartBlink(200);
            ShowNumber(RegX);
            Log("СК");
        } else {
            BlinkInterval = 40;
            StartBlink(40);
            ShowNumber(RegX);
        }
        return;
    }
    if (RegX != "0") {
        EndEntry();
        ErrorFlag = false;
        BlinkInterval = 40;
        StartBlink(40);
        ShowNumber(RegX);
        Log("СК");
        NumberEntered = false;
    }
}

void TCalcEngine::BeginEntry()
{
    if (OpState == 3)
        OpState = 0;
    if (OpState == 1) {
        OpState = 2;
        RegY = RegX;
        SignY = SignX;
        RegX = "0";
        SignX = 1;
        EndEntry();
    }
}

void TCalcEngine::DigitKey(char digit)
{
    if (ErrorFlag)
        return;
    BeginEntry();
    if (RegX == "0" && !PointEntered) {
        // Leading zeros are never kept: the entry starts again from the empty text.
        DigitCount = 0;
        ShowNumber(std::string());
    }
    if (DigitCount < 8) {
        const bool freshEntry = RegX.empty() || RegX == "." || RegX == "0" || RegX == "0.";
        if (DigitCount == 0 && (!NumberEntered || !freshEntry)) {
            // A new number replaces a result, a recalled memory or a function value.
            SignX = 1;
            ShowNumber(std::string(1, digit));
        } else {
            ShowNumber(RegX + digit);
        }
        Log(std::string(1, digit));
        ++DigitCount;
    }
    NumberEntered = true;
    StartBlink(30);
    ShowNumber(RegX);
}

void TCalcEngine::PointKey()
{
    if (ErrorFlag)
        return;
    BeginEntry();
    if (!PointEntered) {
        if (DigitCount > 0) {
            ShowNumber(RegX + ".");
        } else {
            ShowNumber("0.");
            ++DigitCount;
            SignX = 1;
        }
        PointEntered = true;
    }
    NumberEntered = true;
    StartBlink(30);
    ShowNumber(RegX);
    Log(".");
}

void TCalcEngine::SignKey()
{
    if (ErrorFlag)
        return;
    SignX = -SignX;
    StartBlink(30);
    ShowNumber(RegX);
    Log("/-/");
}

void TCalcEngine::DeleteLastChar()
{
    if (RegX.empty() || RegX == "0" || RegX == "0." || RegX == "0,")
        return;
    if (RegX.size() == 1) {
        RegX = "0";
        EndEntry();
    } else {
        const char removed = RegX.back();
        RegX.pop_back();
        if (isPoint(removed))
            PointEntered = false;
        else
            DigitCount = std::max(0, DigitCount - 1);
        if (RegX == "0") {
            EndEntry();
        } else if (RegX == "0." || RegX == "0,") {
            DigitCount = 1;
            PointEntered = true;
        }
    }
    ShowNumber(RegX);
}

void TCalcEngine::EnterTripleZero()
{
    if (DigitCount >= 7 || ErrorFlag || OpState == 1)
        return;
    if (DigitCount > 0) {
        ShowNumber(RegX + "00");
        DigitCount += 2;
    } else {
        SignX = 1;
        ShowNumber("0");
    }
}

void TCalcEngine::OperationKey(const std::string& operation)
{
    if (ErrorFlag)
        return;
    NumberEntered = false;
    RegX = NormalizeNumber(RegX);
    StartBlink(60);
    ShowNumber(RegX);
    if (OpState == 2) {
        // No precedence: the operation key first completes the pending operation.
        Log("Op2a");
        Evaluate("=");
        StartBlink(200);
        ShowNumber(RegX);
        PendingOp = operation;
        Log("Op2b");
        EndEntry();
    } else {
        PendingOp = operation;
        Log("Op1");
    }
    OpState = 1;
    PendingOp = operation;
    FixNegativeZero();
    ShowNumber(RegX);
}

void TCalcEngine::EqualsKey()
{
    if (ErrorFlag)
        return;
    NumberEntered = false;
    if (PendingOp.empty())
        PendingOp = "+";
    RegX = NormalizeNumber(RegX);
    const bool operationJustPressed =
        LastKey == "+" || LastKey == "-" || LastKey == "*" || LastKey == "/" || OpState == 1;
    if (OpState != 3 && operationJustPressed)
        Log(PendingOp + "=");
    else if (OpState == 3)
        Log("Const=");
    Evaluate("=");
    Log("=");
    OpState = 3;
    EndEntry();
    FixNegativeZero();
    StartBlink(200);
    ShowNumber(RegX);
}

// The keys that end an entry: the next digit or point starts a new number.
void TCalcEngine::EndEntry()
{
    DigitCount = 0;
    PointEntered = false;
}

void TCalcEngine::TakeOperandForFunction()
{
    if (OpState == 1) {
        // RegX stays: "2" "+" "SQRT" "=" adds the number's own root to it.
        OpState = 2;
        RegY = RegX;
        SignY = SignX;
        EndEntry();
    }
}

void TCalcEngine::SqrtKey()
{
    if (ErrorFlag)
        return;
    TakeOperandForFunction();
    Log("SQRTa");
    Evaluate("SQRT");
    Log("SQRTb");
    NumberEntered = true;
    FixNegativeZero();
    EndEntry();
    StartBlink(ErrorFlag ? 200 : 300);
    ShowNumber(RegX);
}

void TCalcEngine::PercentKey()
{
    if (ErrorFlag)
        return;
    if (!NumberEntered && PendingOp != "*" && PendingOp != "/") {
        StartBlink(40);
        ShowNumber(RegX);
        return;
    }
    if (PendingOp.empty()) {
        RegX = "0";
        SignX = 1;
    } else {
        Log("%a");
        Evaluate("%");
        Log("%b");
        static constexpr std::string_view kZeroForms[] = {"0.",     "0.0",     "0.00",     "0.000",
                                                          "0.0000", "0.00000", "0.000000", "0.0000000"};
        if (std::find(std::begin(kZeroForms), std::end(kZeroForms), RegX) != std::end(kZeroForms))
            RegX = "0";
        FixNegativeZero();
    }
    StartBlink(200);
    ShowNumber(RegX);
    EndEntry();
    NumberEntered = false;
}

void TCalcEngine::MemoryClearKey()
{
    if (ErrorFlag)
        return;
    RegM = "0";
    SignM = 1;
    RefreshMemoryLabel();
    StartBlink(60);
    ShowNumber(RegX);
}

void TCalcEngine::MemoryRecallKey()
{
    if (ErrorFlag)
        return;
    NumberEntered = true;
    if (OpState == 1) {
        OpState = 2;
        RegY = RegX;
        SignY = SignX;
    }
    // The recalled number ends the entry: the next digit starts a new number.
    EndEntry();
    RegX = RegM;
    SignX = SignM;
    FixNegativeZero();
    ShowNumber(RegX);
    if (LastKey != "ПХ")
        Log("ПХ");
    StartBlink(200);
    ShowNumber(RegX);
}

void TCalcEngine::MemoryAddKey(const std::string& key)
{
    if (ErrorFlag)
        return;
    FixNegativeZero();
    NumberEntered = false;
    RegX = NormalizeNumber(RegX);
    if (OpState == 1 || OpState == 2) {
        Evaluate("=");
        if (ErrorFlag) {
            RegX = "0";
            SignX = 1;
        }
        Evaluate(key);
        RegY = "0";
        SignY = 1;
        PendingOp.clear();
        OpState = 3;
    } else {
        Evaluate(key);
        if (ErrorFlag) {
            RegX = "0";
            SignX = 1;
        } else if (PendingOp.empty()) {
            PendingOp = key == "П+" ? "+" : "-";
        }
    }
    EndEntry();
    ShowNumber(RegX);
    Log(key);
    RefreshMemoryLabel();
    FixNegativeZero();
    StartBlink(200);
    ShowNumber(RegX);
}

void TCalcEngine::FunctionKey(const char* name, const char* openEvent, const char* closeEvent)
{
    if (ErrorFlag)
        return;
    NumberEntered = true;
    TakeOperandForFunction();
    Log(openEvent);
    if (std::string_view(name) == "fact") {
        // Only a whole number from 0 to 18 has a factorial the calculator can show.
        const auto x = NumberFromText(RegX);
        if (SignX == -1 || !x || *x != boost::multiprecision::trunc(*x) || *x > 18) {
            ErrorFlag = true;
            SignX = 1;
            ShowNumber("0");
        } else {
            Evaluate(name);
        }
    } else {
        Evaluate(name);
    }
    Log(closeEvent);
    EndEntry();
    StartBlink(200);
    ShowNumber(RegX);
}

void TCalcEngine::PiKey()
{
    if (ErrorFlag)
        return;
    NumberEntered = true;
    TakeOperandForFunction();
    SignX = 1;
    ShowNumber("3.1415926");
    Log(".");
    EndEntry();
    StartBlink(50);
    ShowNumber(RegX);
}

void TCalcEngine::RoundKey()
{
    if (ErrorFlag)
        return;
    NumberEntered = true;
    TakeOperandForFunction();
    RoundCommand();
}

void TCalcEngine::RoundCommand()
{
    Log("Okr1");
    RoundIndicator();
    if (RegX == "." || RegX == "0." || RegX == "0.0") {
        // The rounding leaves these zeros alone but ends the entry; kept as they are, the next
        // digits would be appended to "0." with a fresh count and reach nine digits.
        RegX = "0";
        SignX = 1;
    }
    StartBlink(200);
    ShowNumber(RegX);
    Log("Okr2");
    if (m_host.settings().buffObm)
        CopyToClipboard();
    EndEntry();
}

void TCalcEngine::RoundIndicator()
{
    if (RegX.empty() || RegX == "0" || RegX == "." || RegX == "0." || RegX == "0.0")
        return;
    const EngineSettings settings = m_host.settings();
    const int decimals = std::clamp(settings.eOkr, -7, 7);
    int rule = std::max(settings.typeOkr, 0);

    std::string t;
    for (char c : RegX) {
        if (c != ' ')
            t += c == ',' ? '.' : c;
    }
    const auto pointAt = t.find('.');
    const bool hadPoint = pointAt != std::string::npos;
    int p = 0; // 1-based position of the point, or one past the last digit
    if (hadPoint) {
        p = static_cast<int>(pointAt) + 1;
        t.erase(pointAt, 1);
    } else {
        p = static_cast<int>(t.size()) + 1;
    }
    const int keep = decimals + p - 1;
    // For a negative number "up" and "down" swap their digit procedures: both stay directed
    // toward plus and minus infinity.
    if (SignX == -1 && (rule == 1 || rule == 2))
        rule = 3 - rule;
    std::string s = RoundDigits(t, keep, rule);
    if (s.size() == t.size() + 1)
        ++p;
    if (hadPoint) {
        const auto integerDigits = static_cast<std::size_t>(p - 1);
        std::string fraction = integerDigits < s.size() ? s.substr(integerDigits) : std::string();
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        s = s.substr(0, integerDigits) + (fraction.empty() ? "" : "." + fraction);
    }
    std::size_t zeros = 0;
    while (s.size() - zeros >= 2 && s[zeros] == '0' && s[zeros + 1] != '.')
        ++zeros;
    s.erase(0, zeros);
    if (s.empty())
        s = "0";
    RegX = s;
    if (RegX == "0")
        SignX = 1;
    const auto digits = std::count_if(RegX.begin(), RegX.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits > 8) {
        // The rounding carried beyond eight positions: 10^8 in the approximate form.
        ErrorFlag = true;
        RegX = "1";
    }
}

std::string TCalcEngine::ClipboardText() const
{
    std::string text = (SignX < 0 ? "-" : "") + RegX;
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

void TCalcEngine::CopyToClipboard()
{
    m_host.setClipboardText(ClipboardText());
}

void TCalcEngine::PasteFromClipboard()
{
    // Like typed digits, a pasted number is refused in the E state: kept there, it would be padded
    // to eight digits and read as the approximate value of a number 10^8 times larger.
    if (ErrorFlag)
        return;
    const std::optional<std::string> clipboard = m_host.clipboardText();
    if (!clipboard)
        return;
    // A number copied with its line end pastes; otherwise only the strict number form with one
    // optional leading "-" is taken, so no register ever receives "1e5" or "+5".
    std::string_view t = *clipboard;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    const bool negative = !t.empty() && t.front() == '-';
    if (negative)
        t.remove_prefix(1);
    if (!IsNumberText(t))
        return;

    SignX = negative ? -1 : 1;
    std::string text(t);
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.front() == '.')
        text.insert(text.begin(), '0'); // ".5" takes the form typing gives it, "0.5"
    const bool point = hasPoint(text);
    if (!point && text.size() > 8)
        text.resize(8);
    if (point && text.size() > 9)
        text.resize(9);
    if (point && text.size() == 9 && text.find('.') == std::string::npos)
        text.resize(8); // the point lay beyond the eighth digit: keep eight digits, not nine
    const bool keptPoint = hasPoint(text);
    RegX = text;
    KeyHit = true;
    LastKey = "0";
    DigitCount = static_cast<int>(text.size()) - (keptPoint ? 1 : 0);
    PointEntered = keptPoint;
    ShowNumber(RegX);
    Log(".");
}

} // namespace calc
