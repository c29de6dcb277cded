// The traffic-light crossing window: four streets with animated cars, an
// adaptive and a fixed-time crossing, the explanation pages and the
// simulation page with its controls and comparative results. The simulation
// itself is traffic::SimulacionCruce; this window mirrors its six timers
// with Qt timers and paints its state.
#pragma once

#include "escena_cruce.h"
#include "simulacion_cruce.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTimer;

namespace talvo::traffic {

class Form3 : public QWidget {
    Q_OBJECT
public:
    explicit Form3(QWidget *parent = nullptr);
    ~Form3() override;

    traffic::SimulacionCruce &modelo() { return m_; }
    const traffic::SimulacionCruce &modelo() const { return m_; }

    // ---- Handlers (the user's actions; tests call them too)
    void Command3_Click(); // "Iniciar Simulación" / "Parar Simulación"
    void Command1_Click(); // "Reset Datos"
    void Command4_Click(); // "Salir": gives the main window back and unloads this one
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void TabStrip1_Click();
    void TabStrip2_Click();
    void TabStrip3_Click();
    void TabStrip4_Click();
    // Timer i (1..6) fired.
    void Timer_Timer(int i);
    // Runs the model on its virtual clock for `ms` and shows the result: lets
    // a test play a stretch of simulated time without waiting for it.
    void avanza_reloj_virtual(int ms);

    // ---- Controls, named as designed
    QPushButton *Command1() const { return command1_; }
    QPushButton *Command3() const { return command3_; }
    QPushButton *Command4() const { return command4_; }
    QScrollBar *HScroll1() const { return hscroll_[1]; }
    QScrollBar *HScroll2() const { return hscroll_[2]; }
    QScrollBar *HScroll3() const { return hscroll_[3]; }
    QLineEdit *textritmoh() const { return textritmoh_; }
    QLineEdit *textritmov() const { return textritmov_; }
    QLineEdit *textopcs() const { return textopcs_; }
    QLineEdit *textocolah() const { return textocolah_; }
    QLineEdit *textocolav() const { return textocolav_; }
    QLineEdit *textotv(int i) const { return textotv_[i]; }
    QLineEdit *tiempomedio(int i) const { return tiempomedio_[i]; }
    QLineEdit *colamedia(int i) const { return colamedia_[i]; }
    QLineEdit *noparan(int i) const { return noparan_[i]; }
    QLineEdit *tiempo() const { return tiempo_; }
    QTabBar *TabStrip(int n) const { return tabstrip_[n]; }
    QWidget *Frame1(int i) const { return frame1_[i]; }
    QWidget *Frame3(int i) const { return frame3_[i]; }
    QWidget *Frame4(int i) const { return frame4_[i]; }
    QLabel *Picture2() const { return picture2_; }
    QLabel *Picture5(int i) const { return picture5_[i]; }
    QLabel *Picture7(int i) const { return picture7_[i]; }
    // The roads, cars and lights, painted from the model.
    const traffic::EscenaCruce *escena() const { return escena_; }
    QTimer *Timer(int i) const { return timers_[i]; }

protected:
    // The close box leaves as Salir does: the main window comes back.
    void closeEvent(QCloseEvent *event) override;

private:
    void construye_escena();
    void construye_paginas();
    void construye_simulacion(QWidget *pagina);
    // The names of the pictures, Tab in reading order, and the keys that
    // switch the pages and leave (form3_access.cpp).
    void construye_accesibilidad();
    void sincroniza_timers();
    void pinta();

    // What the boxes show now. The light machines tick every 10 ms and most
    // ticks change nothing on screen, so pinta() touches only what differs.
    struct Shown {
        bool valid = false;
        std::array<QString, 23> textos;
        QString command3;
    };

    traffic::SimulacionCruce m_;
    Shown shown_;
    std::array<QTimer *, 7> timers_{};
    std::array<std::uint64_t, 7> arranques_{};

    QPushButton *command1_ = nullptr, *command3_ = nullptr, *command4_ = nullptr;
    std::array<QScrollBar *, 4> hscroll_{};
    QLineEdit *textritmoh_ = nullptr, *textritmov_ = nullptr, *textopcs_ = nullptr;
    QLineEdit *textocolah_ = nullptr, *textocolav_ = nullptr, *tiempo_ = nullptr;
    std::array<QLineEdit *, 4> textotv_{};
    std::array<QLineEdit *, 5> tiempomedio_{}, colamedia_{}, noparan_{};
    std::array<QTabBar *, 5> tabstrip_{};
    std::array<QWidget *, 6> frame1_{};
    std::array<QWidget *, 4> frame3_{};
    std::array<QWidget *, 6> frame4_{};
    QLabel *picture2_ = nullptr;
    std::array<QLabel *, 4> picture5_{};
    std::array<QLabel *, 5> picture7_{};
    traffic::EscenaCruce *escena_ = nullptr;
};

} // namespace talvo::traffic
