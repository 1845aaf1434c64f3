#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>

namespace calc {

// A label that reports a press of any mouse button on it (the about box's link). It takes the
// keyboard focus too, shows it with the style's focus frame, and Enter or Space press it.
class PressableLabel : public QLabel
{
    Q_OBJECT
public:
    PressableLabel(const QString& name, const QString& text, QWidget* parent);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The about box: the program's picture and name, who made it, a link to the program's help folder
// and a short note, inside one bevel, with "Закрыть". A fixed-size modal dialog on top of the other
// windows; it only shows and reports, the program opens the link.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    // `helpFolder` is the full path of the program's "Help" folder, which the link opens.
    explicit AboutBox(const QString& helpFolder, QWidget* parent = nullptr);

    // Centres the box on the screen and shows it modally: the calculator waits until it is closed,
    // but the call returns at once.
    void showModal();

signals:
    // A press on the link: the link to open (here a "file://" address of the help folder).
    void linkPressed(const QString& link);

private:
    void build();

    QString m_helpFolder;
    bool m_built = false;
};

} // namespace calc
