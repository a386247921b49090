// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoDialogs.h"

#include "ExportFormats.h"
#include "SxFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>

#include <algorithm>

// Sets up Qt file dialogs for opening and saving a picture, and converts between dialog text and
// file-system path bytes. The open filter is built from the extension list, while the save filter
// list serves both the dialog's choices and the lookup back to a format index, so its order must
// match TgExportExtensionForIndex. A caller configures the dialog first, since the choice between
// a native and a Qt dialog made there decides whether the information box can be added.
QStringList TgOpenPhotoTypes() {
    // jpeg: the other common spelling of JPEG files, missing from the classic
    // five; the rest are formats the decoders read as well.
    return {"jpg", "png", "tiff", "tif", "psd", "jpeg", "heic", "heif", "avif", "webp", "gif", "bmp"};
}

QString TgOpenPhotoNameFilter() {
    // Both cases: the dialog's name filters follow the file system, which
    // tells IMG_0001.JPG from img_0001.jpg.
    QStringList patterns;
    for (const QString& type : TgOpenPhotoTypes())
        patterns << "*." + type << "*." + type.toUpper();
    return QFileDialog::tr("Photographs (%1)").arg(patterns.join(' '));
}

QStringList TgSaveFormatFilters() {
    return {QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("TIFF (*.tif *.tiff)"),
            QStringLiteral("PNG (*.png)")};
}

int TgSaveFormatIndexOfFilter(const QString& filter) {
    // The whole text is compared: "PNG (*.png)" gives 2, plain "PNG" gives -1.
    return int(TgSaveFormatFilters().indexOf(filter));
}

bool TgIsSaveExtension(const std::string& extension) {
    return TgIsExportExtension(extension);
}

bool TgUseNativeDialogs(const QString& platformName) {
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

namespace {
// Runs before the other settings, because Qt expects this option ahead of any property change.
void chooseDialogKind(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, !TgUseNativeDialogs(QGuiApplication::platformName()));
}
} // namespace

void TgConfigureOpenDialog(QFileDialog& dialog, const std::string& folder) {
    chooseDialogKind(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(TgOpenPhotoNameFilter());
    dialog.setDirectory(TgQStringFromPath(folder));
}

void TgConfigureSaveDialog(QFileDialog& dialog, const std::string& folder, const std::string& name,
                           int formatIndex) {
    const QStringList filters = TgSaveFormatFilters();
    // With three filters, -1 becomes 0 and 7 becomes 2; the same index later picks the suffix, so
    // filter and extension agree.
    const int index = std::clamp(formatIndex, 0, int(filters.size()) - 1);
    chooseDialogKind(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(TgQStringFromPath(folder));
    // Set before the name: a filter change rewrites a name already there.
    dialog.selectNameFilter(filters[index]);
    // A name typed without an extension gets the chosen format's.
    dialog.setDefaultSuffix(QString::fromStdString(TgExportExtensionForIndex(index)));
    dialog.selectFile(TgQStringFromPath(name));
}

QCheckBox* TgAddKeepInformationBox(QFileDialog& dialog, bool checked) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // Qt's own dialog lays its widgets out in a grid; without that grid there is no row to add, so
    // the test comes before the box is made.
    if (!dialog.testOption(QFileDialog::DontUseNativeDialog) || !grid)
        return nullptr;
    // The dialog is the parent and deletes the box.
    auto* box = new QCheckBox(QFileDialog::tr("Keep photo information"), &dialog);
    box->setObjectName("keepPhotoInformation");
    box->setToolTip(QFileDialog::tr("The saved picture carries the photograph\u2019s camera, date, place and caption "
                                    "information (EXIF, XMP, IPTC)"));
    box->setChecked(checked);
    // rowCount() is one past the last row, so the box gets a new row of its own across all
    // columns.
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

std::string TgDialogCurrentPath(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    // No selection gives an empty path; with several, the first counts.
    if (files.isEmpty())
        return {};
    return TgPathFromQString(files.front());
}

std::string TgPathFromQString(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString TgQStringFromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
