#pragma once

#include <functional>
#include <string>

namespace calc {

// Every message box of the program goes through here, so that the tests can record the messages
// and no scripted run ever waits for a click.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    // A warning titled "Calc_TR48".
    virtual void show(const std::string& text) = 0;
    // An error with its own caption and the error icon.
    virtual void showError(const std::string& caption, const std::string& text) = 0;
};

// A modal QMessageBox titled "Calc_TR48". When the environment variable CALC_NO_MESSAGE_BOXES is
// set (to anything), the text goes to standard error instead and the program goes on at once:
// the test scripts set it for every copy of the program they start.
class QtMessageBoxes : public MessageBoxes
{
public:
    void show(const std::string& text) override;
    void showError(const std::string& caption, const std::string& text) override;

    static constexpr const char* kSuppressVariable = "CALC_NO_MESSAGE_BOXES";
};

// Runs the program's start and message loop. An error that escapes them is shown in a message box
// with its own text and the program ends (status 1) instead of aborting without a word.
int runShowingErrors(MessageBoxes& messages, const std::function<int()>& run);

} // namespace calc
