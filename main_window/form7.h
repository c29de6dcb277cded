// The About box: who made the program, when, and its version.
#pragma once

#include <QWidget>
#include <array>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace talvo::main_window {

class Form7 : public QWidget {
    Q_OBJECT
public:
    explicit Form7(QWidget *parent = nullptr);

    QLabel *Label1(int i) const { return label1_[i]; }
    QPushButton *Command1() const { return command1_; }
    void Command1_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The close box leaves as ACEPTAR does.
    void closeEvent(QCloseEvent *event) override;

private:
    // Back to the main window, when it shows.
    void vuelveAlPrograma();
    std::array<QLabel *, 16> label1_{};
    std::array<QLabel *, 3> image1_{};
    QLabel *picture2_ = nullptr;
    QPushButton *command1_ = nullptr;
};

} // namespace talvo::main_window
