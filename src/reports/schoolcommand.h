#pragma once
// The window's school summary: asks for the folder of the classes, writes
// zestawienie-szkoly.htm and zestawienie-szkoly.csv into the folder chosen
// and opens the page. Dialogs, boxes and the shell go through the platform seam.
#include "options/programoptions.h"

#include <QString>

class QWidget;

// `defaultFolder` is where the folder dialog starts (the open sheet's folder).
// Cancelling the dialog does nothing. Files that could not be read are named
// in a warning before the page opens; a failed write is named in an error box
// and keeps the previous file; neither file is written when one would replace
// the tutor's data (KeptFileAt). The page is opened only when it was written;
// when nothing opens it, the files written are named.
void ShowSchoolSummary(QWidget* parent, const QString& defaultFolder, const ProgramOptions& options);
