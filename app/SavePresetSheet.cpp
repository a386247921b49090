// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavePresetSheet.h"

#include "ui_SavePresetSheet.h"

#include <QMessageBox>

// Asks for a preset name and reports what was pressed, without saving or closing anything itself.
// The owner calls beginSheet(), receives saveClicked or closeClicked, and answers with
// showRefusal(), askReplace() or endSheet().
SavePresetSheet::SavePresetSheet(QWidget* parent) : QDialog(parent) {
    Ui::SavePresetSheet ui;
    ui.setupUi(this);
    savePresetTextField = ui.savePresetTextField;
    saveButton = ui.saveButton;
    closeButton = ui.closeButton;
    messageLabel = ui.messageLabel;
    messageLabel->hide();
    setWindowModality(Qt::WindowModal);
    connect(saveButton, &QPushButton::clicked, this, [this] { emit saveClicked(presetName()); });
    connect(closeButton, &QPushButton::clicked, this, &SavePresetSheet::closeClicked);
    // A new name withdraws an old refusal.
    connect(savePresetTextField, &QLineEdit::textEdited, messageLabel, &QLabel::hide);
}

void SavePresetSheet::beginSheet() {
    savePresetTextField->clear();
    // Needed although the field was just emptied: textEdited comes only from the user's typing, so
    // clear() does not hide the message.
    messageLabel->clear();
    messageLabel->hide();
    open();
    savePresetTextField->setFocus();
}

void SavePresetSheet::endSheet() {
    hide();
}

QString SavePresetSheet::presetName() const {
    return savePresetTextField->text();
}

void SavePresetSheet::showRefusal(const QString& reason) {
    messageLabel->setText(reason);
    messageLabel->show();
    // Opened directly, since beginSheet() would erase the name to be corrected.
    if (!isVisible())
        open();
    savePresetTextField->setFocus();
    savePresetTextField->selectAll();
}

bool SavePresetSheet::askReplace(const QString& name) {
    // The question sits on the sheet while that is on screen, otherwise on the sheet's parent.
    QWidget* over = isVisible() ? static_cast<QWidget*>(this) : parentWidget();
    QMessageBox question(QMessageBox::Question, tr("Replace Preset?"),
                         tr("A preset named “%1” already exists. Do you want to replace it?").arg(name),
                         QMessageBox::NoButton, over);
    question.setWindowModality(Qt::WindowModal);
    QPushButton* replace = question.addButton(tr("Replace"), QMessageBox::AcceptRole);
    question.addButton(QMessageBox::Cancel);
    question.setDefaultButton(replace);
    question.exec();
    return question.clickedButton() == replace;
}

// Does not call QDialog::reject(), so the sheet stays up until the owner calls endSheet().
void SavePresetSheet::reject() {
    emit closeClicked();
}
