// SPDX-License-Identifier: GPL-3.0-or-later
// The borderless picture buttons of the preset browser: category tiles,
// preset tiles, the edit button and the delete buttons.
//
// A button carries a title and a tag that its owner reads back when it is
// clicked (the preset name and the effect index). The title is kept exactly
// as given and never drawn, so any preset name survives the round trip and
// no character in it acts as a keyboard mnemonic. The picture is drawn
// centred, reduced proportionally when larger than the button and never
// enlarged; the pressed picture replaces it only while the button is held
// down. A button without a picture draws its caption, if any, and still
// works. A marked button gets a frame around its edge.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <string>
#include <utility>

class PresetBrowserButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit PresetBrowserButton(QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // A null image clears the picture.
    void setPicture(const QImage& picture);
    void setPressedPicture(const QImage& picture);
    bool hasPicture() const { return !picture_.isNull(); }
    // Shown only where there is no picture.
    void setCaption(const QString& caption);

    bool isMarked() const { return marked_; }
    void setMarked(bool marked);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int tag_ = 0;
    std::string title_;
    QPixmap picture_;
    QPixmap pressedPicture_;
    QString caption_;
    bool marked_ = false;
};
