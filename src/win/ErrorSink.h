#pragma once
// Where windows send the messages meant for the user. The program shows message boxes; tests
// record what was shown and answer questions from a queue, so nothing blocks a test.
#include <string>

namespace app {

struct ErrorSink {
    virtual ~ErrorSink() = default;
    // An information or error message with an OK button.
    virtual void Show(const std::string& title, const std::string& text) = 0;
    // A question; buttons is a MessageBox button set (MB_YESNOCANCEL, ...), the result the
    // button chosen (IDYES, IDNO, IDCANCEL, ...).
    virtual int Ask(const std::string& title, const std::string& text, unsigned buttons) = 0;
};

}  // namespace app
