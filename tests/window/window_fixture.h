// What the window tests share: recorded message boxes, a watchdog on every
// event loop a test runs, and a form created as the program creates it and
// destroyed after each test, whatever the test's outcome. The tests reach the
// widgets under the controls through the back end's own headers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/native_control.h"
#include "event_loop_watchdog.h"
#include "qzt38/vcl/forms.h"
#include "type_text.h"
#include "window/form_window.h"

struct RecordedBox {
    qzt38::vcl::TMessageBoxKind kind;
    std::string caption;
    std::string text;
};

// Message boxes are recorded in `boxes` instead of shown; every form the test
// created is destroyed in TearDown, so nothing of it reaches the next test.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qzt38::vcl::SetMessageBoxPresenter(
            [this](qzt38::vcl::TMessageBoxKind kind, const std::string& caption, const std::string& text) {
                boxes.push_back({kind, caption, text});
            });
    }
    void TearDown() override {
        qzt38::vcl::Application->DestroyForms();
        qzt38::vcl::SetMessageBoxPresenter(nullptr);
        // Takes any quit request the test left behind, so it ends no later loop.
        QApplication::processEvents();
    }

    static QLineEdit* EditOf(qzt38::vcl::TEdit* edit) { return static_cast<QLineEdit*>(WidgetOf(*edit)); }
    static QLabel* LabelOf(qzt38::vcl::TLabel* label) { return static_cast<QLabel*>(WidgetOf(*label)); }
    static QPushButton* ButtonOf(qzt38::vcl::TButton* button) {
        return static_cast<QPushButton*>(WidgetOf(*button));
    }
    static QColor TextColorOf(qzt38::vcl::TControl* control) {
        return WidgetOf(*control)->palette().color(QPalette::WindowText);
    }

    std::vector<RecordedBox> boxes;
    EventLoopWatchdog watchdog;
};

// A window test on one form of class TFormClass, created in SetUp.
template <class TFormClass>
class FormTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        qzt38::vcl::Application->CreateForm(Reference());
        form = Reference();
    }
    // The variable that CreateForm sets: the program's own, for its form.
    virtual TFormClass*& Reference() { return form; }

    TFormClass* form = nullptr;
};
