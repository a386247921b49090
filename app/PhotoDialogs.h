// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save dialogs of the desktop application: the desktop's own
// (native, through its portal where there is one) wherever there is a
// display, Qt's own on the offscreen and minimal platforms, which have no
// desktop to ask and where the tests drive the dialog's widgets.
//
// Open: one name filter listing every photograph type the decoders read, in
// lower and upper case, single existing file. Save: the export's format menu
// as the dialog's file-type choice, in the menu's index order (0 JPEG,
// 1 TIFF, 2 PNG). Paths cross to the document as the file system's bytes
// (QFile::encodeName), never as re-encoded text.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QCheckBox;
class QFileDialog;
class QWidget;

// Extensions the open dialog offers, lower case: the classic five, "jpeg",
// and the further formats the decoders read.
QStringList TgOpenPhotoTypes();
// "Photographs (*.jpg *.JPG ...)".
QString TgOpenPhotoNameFilter();

// "JPEG (*.jpg *.jpeg)", "TIFF (*.tif *.tiff)", "PNG (*.png)".
QStringList TgSaveFormatFilters();
// The menu index of a filter of TgSaveFormatFilters; -1 for any other text.
int TgSaveFormatIndexOfFilter(const QString& filter);
// The extensions a saved name may end in (compared ignoring case).
bool TgIsSaveExtension(const std::string& extension);

// Whether dialogs on the Qt platform of that name are the desktop's own.
bool TgUseNativeDialogs(const QString& platformName);

// An open dialog for one existing photograph, showing `folder`.
void TgConfigureOpenDialog(QFileDialog& dialog, const std::string& folder);
// A save dialog in `folder`, the format filter at `formatIndex`
// (clamped to the menu) and `name` in the name field.
void TgConfigureSaveDialog(QFileDialog& dialog, const std::string& folder, const std::string& name,
                           int formatIndex);
// The save dialog's "Keep photo information" box (object name
// "keepPhotoInformation"), checked as given, below the dialog's own fields.
// Only Qt's own dialog can hold it: null for a native one, where the File
// menu's item of the same setting stands in.
QCheckBox* TgAddKeepInformationBox(QFileDialog& dialog, bool checked);
// What the dialog currently names: the file typed or picked, as a path.
std::string TgDialogCurrentPath(const QFileDialog& dialog);

std::string TgPathFromQString(const QString& path);
QString TgQStringFromPath(const std::string& path);
