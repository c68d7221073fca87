// What the window tests share: recorded message boxes, and a form created
// as the program creates it and destroyed after each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "vcl/forms.h"

struct RecordedBox {
    vcl::TMessageBoxKind kind;
    std::string caption;
    std::string text;
};

// Types `text` into `widget` key by key, as a keyboard would, characters
// beyond ASCII included.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

template <class TFormClass>
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::SetMessageBoxPresenter([this](vcl::TMessageBoxKind kind, const std::string& caption,
                                           const std::string& text) { boxes.push_back({kind, caption, text}); });
        vcl::Application->CreateForm(Reference());
        form = Reference();
    }
    // The variable that CreateForm sets: the program's own, for its form.
    virtual TFormClass*& Reference() { return form; }
    void TearDown() override {
        vcl::Application->DestroyForms();
        vcl::SetMessageBoxPresenter(nullptr);
        QApplication::processEvents();
    }

    static QLineEdit* EditOf(vcl::TEdit* edit) { return static_cast<QLineEdit*>(edit->Widget()); }
    static QLabel* LabelOf(vcl::TLabel* label) { return static_cast<QLabel*>(label->Widget()); }
    static QPushButton* ButtonOf(vcl::TButton* button) { return static_cast<QPushButton*>(button->Widget()); }
    static QColor TextColorOf(vcl::TControl* control) {
        return control->Widget()->palette().color(QPalette::WindowText);
    }

    TFormClass* form = nullptr;
    std::vector<RecordedBox> boxes;
};
