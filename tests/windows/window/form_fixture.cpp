/*
 * Drives the real form through the thread's message queue: SendInput puts keys in, and Pump takes
 * them out and hands them to the program's HandleMessage. SetUp makes the form and waits until it
 * is the foreground window with a focused control, because injected keys go to whatever window is
 * in front. Focus, Click, PressKey and TypeText pump before they return, so their effects can
 * usually be read at once. The quit flag outlives a single test, so SetUp clears it first.
 */
#include "form_fixture.h"

#include <cstring>
#include <vector>

#include "win32/message_loop.h"
#include "win32/wide_text.h"

namespace win32_test {
namespace {

bool gQuitRequested = false;

}  // namespace

bool QuitRequested() {
    return gQuitRequested;
}

// Returns once the queue has been found empty three times with a wait of up to 10 ms after each,
// about 30 ms when nothing comes. A handled message may post others, so it sets the count back to
// zero.
void Pump() {
    // The input the system still holds reaches the queue within moments.
    for (int idle = 0; idle < 3;) {
        MSG message{};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                gQuitRequested = true;
            } else {
                qzt38::vcl::win32::HandleMessage(message);
            }
            idle = 0;
            continue;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        ++idle;
    }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Pump();
        // Tested before the deadline, so a condition that comes true during the last Pump still
        // counts, and even a zero limit gets one try.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
}

namespace {

INPUT Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Pump();
}

}  // namespace

void PressKey(WORD key, std::initializer_list<WORD> held) {
    std::vector<INPUT> inputs;
    for (const WORD modifier : held) inputs.push_back(Key(modifier, false));
    inputs.push_back(Key(key, false));
    inputs.push_back(Key(key, true));
    // Modifiers go up in the reverse of the order they went down: Ctrl+V is Ctrl down, V down, V
    // up, Ctrl up.
    for (auto modifier = std::rbegin(held); modifier != std::rend(held); ++modifier)
        inputs.push_back(Key(*modifier, true));
    Send(inputs);
}

void TypeText(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t unit : text) {
        // Each UTF-16 unit is its own press and release, so a character outside the basic plane, a
        // surrogate pair, makes four inputs.
        for (const bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    Send(inputs);
}

void SetClipboardText(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once this succeeds the system owns the memory, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

void FormTest::SetUp() {
    gQuitRequested = false;
    qzt38::vcl::Application->CreateForm(qzt38::ui::QZT38f1);
    form = qzt38::ui::QZT38f1;
    window = Window().Handle();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window && GetFocus() != nullptr; }))
        << "the form did not become the active window";
}

void FormTest::TearDown() {
    qzt38::vcl::Application->DestroyForms();
    Pump();
}

void FormTest::Focus(const qzt38::vcl::TControl* control) {
    SetFocus(HandleOf(control));
    Pump();
}

std::wstring FormTest::Shown(const qzt38::vcl::TControl* control) {
    return qzt38::vcl::win32::TextOf(HandleOf(control));
}

void FormTest::Click(const qzt38::vcl::TButton* button) {
    SendMessageW(HandleOf(button), BM_CLICK, 0, 0);
    Pump();
}

}  // namespace win32_test
