// SPDX-License-Identifier: GPL-3.0-or-later
// The save-preset sheet (layout app/panels/SavePresetSheet.ui): a name field,
// Save and Close, run window-modal on its parent window. Its buttons only
// report (saveClicked with the name as typed, closeClicked; Escape and the
// close box count as Close); the application controller decides what
// happens and ends the sheet itself.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class SavePresetSheet : public QDialog {
    Q_OBJECT

  public:
    explicit SavePresetSheet(QWidget* parent = nullptr);

    QLineEdit* savePresetTextField = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* messageLabel = nullptr;

    // Empties the name field and any message, then shows the sheet.
    void beginSheet();
    // Takes the sheet off the screen; reports nothing.
    void endSheet();
    QString presetName() const;

    // Shows why a name was refused, keeping the name for correction; brings
    // the sheet back when it had been ended.
    void showRefusal(const QString& reason);
    // Asks, window-modal, whether the preset `name` may be replaced; true
    // only when the user chooses Replace.
    bool askReplace(const QString& name);

    // Escape and the close box: reported as Close.
    void reject() override;

  signals:
    void saveClicked(const QString& name);
    void closeClicked();
};
