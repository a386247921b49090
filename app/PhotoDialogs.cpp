// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoDialogs.h"

#include "ExportFormats.h"
#include "SxFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <algorithm>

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
    return {QStringLiteral("JPEG (*.jpg)"), QStringLiteral("TIFF (*.tif *.tiff)"),
            QStringLiteral("PNG (*.png)")};
}

int TgSaveFormatIndexOfFilter(const QString& filter) {
    return int(TgSaveFormatFilters().indexOf(filter));
}

bool TgIsSaveExtension(const std::string& extension) {
    const QString ext = QString::fromStdString(extension);
    return QStringList{"png", "jpg", "tiff", "tif"}.contains(ext, Qt::CaseInsensitive);
}

void TgConfigureOpenDialog(QFileDialog& dialog, const std::string& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(TgOpenPhotoNameFilter());
    dialog.setDirectory(TgQStringFromPath(folder));
}

void TgConfigureSaveDialog(QFileDialog& dialog, const std::string& folder, const std::string& name,
                           int formatIndex) {
    const QStringList filters = TgSaveFormatFilters();
    const int index = std::clamp(formatIndex, 0, int(filters.size()) - 1);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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

std::string TgDialogCurrentPath(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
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
