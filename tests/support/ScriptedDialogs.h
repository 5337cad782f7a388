#pragma once

#include "util/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>

// Dialogs for tests of code that asks the user: every question (confirmation
// or file dialog) takes the next scripted answer, which must be of the same
// kind; a question without an answer, or of another kind, fails the test and
// is answered as if cancelled (No for a confirmation, Cancel for one that
// offers it). Cancel answers only a question that offers it. Information and error
// boxes need no answer; they are only recorded. Answers left over at the end
// fail the test too.
class ScriptedDialogs : public vx9::Dialogs
{
public:
    enum class Kind { Confirm, OpenFile, SaveFile };

    struct Question
    {
        Kind kind;
        QString text; // confirmation text
        Button defaultButton = Button::No;
        vx9::FileDialogRequest request; // file dialogs
        bool cancellable = false;       // offers Cancel beside Yes and No
    };

    ~ScriptedDialogs() override
    {
        if (!answers_.empty())
            ADD_FAILURE() << answers_.size() << " scripted answer(s) never asked for";
    }

    // --- script ---
    void answerConfirm(Button b) { answers_.push_back({Kind::Confirm, b, {}}); }
    // Nothing: the dialog is cancelled.
    void answerOpenFile(std::optional<QString> path)
    {
        answers_.push_back({Kind::OpenFile, Button::No, std::move(path)});
    }
    void answerSaveFile(std::optional<QString> path)
    {
        answers_.push_back({Kind::SaveFile, Button::No, std::move(path)});
    }
    bool allAnswered() const { return answers_.empty(); }

    // --- what happened ---
    QList<Question> questions;
    QStringList informations;
    QStringList errors;

    QStringList confirmTexts() const
    {
        QStringList out;
        for (const Question &q : questions)
            if (q.kind == Kind::Confirm)
                out << q.text;
        return out;
    }

    // --- Dialogs ---
    void information(const QString &text) override { informations << text; }
    void error(const QString &text) override { errors << text; }
    Button confirm(const QString &text, Button defaultButton) override
    {
        questions.push_back({Kind::Confirm, text, defaultButton, {}});
        const Answer *a = next(Kind::Confirm, text);
        if (a && a->button == Button::Cancel) {
            ADD_FAILURE() << "answered Cancel where only Yes and No are offered: "
                          << text.toStdString();
            return Button::No;
        }
        return a ? a->button : Button::No;
    }
    Button confirmOrCancel(const QString &text, Button defaultButton) override
    {
        questions.push_back({Kind::Confirm, text, defaultButton, {}, true});
        const Answer *a = next(Kind::Confirm, text);
        return a ? a->button : Button::Cancel;
    }
    std::optional<QString> openFile(const vx9::FileDialogRequest &request) override
    {
        questions.push_back({Kind::OpenFile, {}, Button::No, request});
        const Answer *a = next(Kind::OpenFile, request.title);
        return a ? a->path : std::nullopt;
    }
    std::optional<QString> saveFile(const vx9::FileDialogRequest &request) override
    {
        questions.push_back({Kind::SaveFile, {}, Button::No, request});
        const Answer *a = next(Kind::SaveFile, request.title);
        return a ? a->path : std::nullopt;
    }

private:
    struct Answer
    {
        Kind kind;
        Button button;
        std::optional<QString> path;
    };

    static const char *name(Kind k)
    {
        switch (k) {
        case Kind::Confirm:
            return "confirmation";
        case Kind::OpenFile:
            return "open dialog";
        case Kind::SaveFile:
            return "save dialog";
        }
        return "?";
    }

    const Answer *next(Kind kind, const QString &what)
    {
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected " << name(kind) << ": " << what.toStdString();
            return nullptr;
        }
        current_ = answers_.front();
        answers_.pop_front();
        if (current_.kind != kind) {
            ADD_FAILURE() << "asked a " << name(kind) << " (" << what.toStdString()
                          << ") where the script expected a " << name(current_.kind);
            return nullptr;
        }
        return &current_;
    }

    std::deque<Answer> answers_;
    Answer current_{Kind::Confirm, Button::No, {}};
};
