// The main window's questions and messages for the open sheet's document.
#include "app/mainwindow.h"

#include "common/messages.h"
#include "sheet/celltable.h"

// Puts the questions and messages about the open sheet into words and shows them in message boxes.
// The questions hand back the user's answer and touch no file themselves, so acting on it is left
// to the caller. The messages return nothing, and sheetNormalised shows no box but brings the grid
// in line with the sheet.
bool TForm1::openSheetHeldElsewhere(const QString& path) {
    return AskWarningYesNo(QString(), QStringLiteral("Zestawienie ocen:\n%1\n\njest już otwarte w innym oknie programu. "
                                                     "Zmiany zapisane w jednym oknie zastąpią zmiany z drugiego.\n\n"
                                                     "Czy mimo to je otworzyć?")
                                          .arg(path));
}

// Has a third answer, Abandon, beside yes and no. The shared flag changes only what the text says
// about a No: the copy stays where it is, or goes to the bin.
SheetDocument::User::Answer TForm1::recoverSheetCopy(const QString& copy, const QString& path, bool shared) {
    const bool recover =
        AskYesNo(QString(), QStringLiteral("Znaleziono kopię zestawienia ocen, której zapisywanie zostało przerwane:\n%1\n\n"
                                           "Jest nowsza niż plik:\n%2\n\nCzy odtworzyć zestawienie z tej kopii? %3")
                                .arg(copy, path,
                                     shared ? QStringLiteral("(Nie: kopia pozostanie na miejscu.)")
                                            : QStringLiteral("(Nie: kopia trafi do kosza.)")));
    // The program ended while asking: nothing was decided.
    if (m_ending) return Answer::Abandon;
    // Reached only while the program is not ending. Without the check before it, a box closed by
    // the program's end could pass for a No, which the text ties to binning the copy.
    return recover ? Answer::Yes : Answer::No;
}

bool TForm1::replaceChangedSheet(const QString& path) {
    return AskWarningYesNo(QString(), QStringLiteral("Plik:\n%1\n\nzmienił się od ostatniego odczytu lub zapisu "
                                                     "(zapisał go inny program lub inne okno).\n\n"
                                                     "Czy zastąpić go zestawieniem z tego okna?")
                                          .arg(path));
}

void TForm1::sheetSaveFailed(const FileResult& failure) {
    ShowMessageBox(MessageWarning, QString(),
                   QStringLiteral("Nie można zapisać zestawienia ocen do pliku:\n%1\n\n%2\n\n"
                                  "Oceny pozostają w programie; zapis zostanie powtórzony przy następnej okazji.")
                       .arg(failure.path, failure.error));
}

void TForm1::sheetNormalised() { TabSheet1->syncGrid(); }

// Each fault that needs telling only sets the text, and one error box at the end shows it. A new
// fault without a case of its own would show an empty box.
void TForm1::tellOpenFault(const SheetOpening& opened) {
    const QString& path = opened.path;
    auto tooLarge = [&](const QString& reach) {
        // All values go in through one arg() call, which fills the places in a single pass. With
        // chained calls, a path containing "%2" would have the next value put into it.
        return QStringLiteral("Zestawienie ocen w pliku:\n%1\n\n%2, a program mieści najwyżej %3 kolumn i %4 wierszy "
                              "(razem z wierszem nagłówków).\n\nPlik pozostaje bez zmian, a program zostanie zamknięty.")
            .arg(path, reach, QString::number(CellTable::MaxCols - 1), QString::number(CellTable::MaxRows - 1));
    };
    QString text;
    switch (opened.fault) {
    case SheetOpenFault::None:
    // Neither case is an error, so no box appears.
    case SheetOpenFault::Declined: return;
    case SheetOpenFault::TooLarge:
        text = tooLarge(QStringLiteral("jest większe niż największy plik takiego zestawienia"));
        break;
    case SheetOpenFault::Unreadable:
        text = QStringLiteral("Nie można odczytać pliku:\n%1\n\n%2").arg(path, opened.error);
        break;
    case SheetOpenFault::ForeignChar:
        // The error text is set inside the message and followed by a full stop, so it should come
        // without one.
        text = QStringLiteral("Plik:\n%1\n\njest zapisany w kodowaniu UTF-8, a program zapisuje zestawienie ocen "
                              "w kodowaniu Windows-1250. %2.\n\nPlik pozostaje bez zmian, a program zostanie "
                              "zamknięty.")
                   .arg(path, opened.error);
        break;
    case SheetOpenFault::NotASheet:
        text = QStringLiteral("Wybrany plik nie jest zestawieniem ocen:\n%1\n\nPlik pozostaje bez zmian, "
                              "a program zostanie zamknięty.")
                   .arg(path);
        break;
    case SheetOpenFault::BeyondTable:
        // The indices count from zero and the user's numbers from one: lastCol 30 is shown as
        // column 31. Widening to 64 bits comes before the addition, so the largest int does not
        // overflow.
        text = tooLarge(QStringLiteral("sięga kolumny %1 i wiersza %2")
                            .arg(QString::number(qint64(opened.lastCol) + 1), QString::number(qint64(opened.lastRow) + 1)));
        break;
    }
    ShowMessageBox(MessageError, QString(), text);
}

// Only informs: there is no answer to return, and the file is not rewritten here.
void TForm1::tellUtf8Sheet(const QString& path) {
    ShowMessageBox(MessageInformation, QString(),
                   QStringLiteral("Plik:\n%1\n\njest zapisany w kodowaniu UTF-8. Program odczytał go w tym kodowaniu "
                                  "i zapisze go w kodowaniu Windows-1250, w którym zapisuje każde zestawienie ocen.")
                       .arg(path));
}
