#pragma once
// Modal message and question boxes with the program's Polish default captions.
#include <QString>

class QWidget;

enum MessageKind { MessageInformation = 1, MessageWarning = 2, MessageError = 3 };

// Modal over this window (the main window once it exists).
void SetMessageParent(QWidget* parent);

void ShowMessageBox(int kind, const QString& caption, const QString& text);
bool AskYesNo(const QString& caption, const QString& text);
// A warning that asks: Yes/No with No as the default; true for Yes.
bool AskWarningYesNo(const QString& caption, const QString& text);
// Mode 0: Yes/No; mode 1: Yes/No/Cancel. Result 1 Yes, 2 No, 3 Cancel, 0 otherwise.
int AskQuestion(int mode, const QString& caption, const QString& text);
