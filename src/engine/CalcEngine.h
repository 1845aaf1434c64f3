#pragma once

#include "engine/EngineHost.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace calc {

// The 25 key names of the calculator. "С", "СК", "СП", "ПХ", "П+", "П-" are written in
// Cyrillic capitals (UTF-8), never in Latin look-alikes.
inline constexpr std::array<std::string_view, 25> kKeyNames = {"0", "1", "2",   "3",  "4",  "5",  "6", "7", "8",
                                                               "9", ".", "/-/", "+",  "-",  "*",  "/", "=", "SQRT",
                                                               "%", "С", "СК",  "СП", "ПХ", "П+", "П-"};

bool isKeyName(std::string_view key);

// The emulated eight-digit desk calculator: registers held as decimal texts, a pending
// operation, constant mode, memory and the E state. It never draws, logs or waits itself:
// everything outside reaches it through the EngineHost it is given.
class TCalcEngine
{
public:
    explicit TCalcEngine(EngineHost& host);

    // The state record. Register texts are unsigned; the signs live apart as +1 / -1.
    std::string RegX = "0";
    int SignX = 1;
    std::string RegY = "0";
    int SignY = 1;
    std::string PendingOp; // "", "+", "-", "*", "/" or "^"
    std::string RegM = "0";
    int SignM = 1;
    int OpState = 0; // 0 first number, 1 operation key pressed, 2 second number, 3 after "="
    int DigitCount = 0;
    bool NumberEntered = false;
    bool ErrorFlag = false;
    bool PointEntered = false;
    std::string LastKey;
    bool FMode = false;
    bool ArcMode = false;
    bool Radians = false;
    bool KeyHit = false;
    int BlinkInterval = 40;

    // One key of the face; any text that is not one of the 25 key names is ignored entirely.
    void PressKey(const std::string& key);

    // Makes a text the number on the indicator (pads it to eight digits in the E state).
    void ShowNumber(const std::string& text);
    // Blanks the indicator for the given time when "Blink" is on.
    void StartBlink(int milliseconds);
    // The host calls this when the blink timer expires: the number shows again.
    void BlinkTimerExpired();

    void ToggleFMode();
    void ToggleAngleUnit();
    std::string MemoryCaption() const;

    // Keyboard commands.
    void DeleteLastChar();
    void EnterTripleZero();
    // The computer key O: round, show, log, and copy when "BuffObm" is on. The caller checks "CBOkr".
    void RoundCommand();
    void RoundIndicator();

    // Clipboard.
    std::string ClipboardText() const; // the signed number on the indicator, "." as the point
    void CopyToClipboard();
    void PasteFromClipboard();

    // Computes a pending operation or a one-operand function by its name ("=", "+", "SQRT", "%",
    // "П+", "ln", "sin", ...); does nothing for an empty name.
    void Evaluate(const std::string& operation);

    // Register-text helpers (no state).
    static std::string NormalizeNumber(std::string_view text);
    static bool IsNumberText(std::string_view text); // what NumberFromText accepts
    static std::string CutToEightDigits(std::string_view text, bool normalize);
    static int IntegerDigitCount(std::string_view text);
    static std::pair<std::string, std::string> AlignOperands(std::string_view a, std::string_view b);
    static std::string RoundDigits(std::string_view digits, int keep, int rule);
    static unsigned long long Factorial(int n); // 0..18; 0 outside that range

    // The memory as the settings file keeps it under "RM": "+" or "-" followed by RegM.
    std::string MemoryText() const;
    // Loads "RM" at start and refreshes the memory label. A value that is not a number gives 0,
    // so a damaged settings file can never put a malformed text into the register.
    void LoadMemory(std::string_view stored);

private:
    void Dispatch(int keyIndex);
    void ClearAll();
    void ClearEntry();
    void BeginEntry();
    void DigitKey(char digit);
    void PointKey();
    void SignKey();
    void OperationKey(const std::string& operation);
    void EqualsKey();
    void SqrtKey();
    void PercentKey();
    void MemoryClearKey();
    void MemoryRecallKey();
    void MemoryAddKey(const std::string& key);
    void FunctionKey(const char* name, const char* openEvent, const char* closeEvent);
    void PiKey();
    void RoundKey();
    void EndEntry();               // DigitCount 0, no point typed
    void TakeOperandForFunction(); // OpState 1 -> 2 without clearing RegX
    void FixNegativeZero();
    void RefreshMemoryLabel();
    void Log(const std::string& event) { m_host.addLogEntry(event); }

    void EvaluateBinary(char operation);
    void EvaluatePercent();
    void EvaluateMemory(char operation);
    void EvaluateFunction(std::string_view name);
    void FailComputation();

    EngineHost& m_host;
};

} // namespace calc
