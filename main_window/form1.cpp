#include "form1.h"

#include "app/numeric.h"

#include <QApplication>
#include <QCloseEvent>

Form1::Form1(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("TALVO"));
    setFixedSize(talvo::twipsToPixels(11880), talvo::twipsToPixels(7995));
    talvo::setMainWindow(this);
}

Form1::~Form1()
{
    if (talvo::mainWindow() == this)
        talvo::setMainWindow(nullptr);
}

QAction *Form1::menuItem(const QString &, int)
{
    return nullptr;
}

void Form1::setStatusPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 3)
        panels_[panel - 1] = text;
}

QString Form1::statusPanelText(int panel) const
{
    return (panel >= 1 && panel <= 3) ? panels_[panel - 1] : QString();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program with every other window.
    event->accept();
    QApplication::quit();
}
