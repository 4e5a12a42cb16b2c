#pragma once

// A Prompt that answers from a script and records what was asked.

#include <QStringList>
#include <deque>
#include <optional>

#include "core/util/Prompt.h"

class ScriptedPrompt : public Prompt {
  public:
    struct Shown {
        QString text, title;
        Buttons buttons;
    };

    std::deque<Answer> answers;                // next answers to message boxes
    std::deque<std::optional<QString>> files;  // next file dialog results (nullopt: Cancel)
    QList<Shown> shown;                        // every message box, in order
    QList<FileDialog> dialogs;                 // every file dialog, in order
    int unexpected = 0;                        // asked with nothing scripted

    Answer message(QWidget*, const QString& text, const QString& title, Buttons buttons,
                   Icon) override {
        shown.append({text, title, buttons});
        if (answers.empty()) {
            ++unexpected;
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::optional<QString> chooseFile(QWidget*, const FileDialog& d) override {
        dialogs.append(d);
        if (files.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        // Taken apart by hand: copying the optional out trips g++ 12's maybe-uninitialized.
        const std::optional<QString>& next = files.front();
        QString name = next.value_or(QString());
        const bool chosen = next.has_value();
        files.pop_front();
        if (!chosen) return std::nullopt;
        return name;
    }
};
