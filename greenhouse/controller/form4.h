// The greenhouse simulation window: five sensor inputs, their fuzzy sets and
// label degrees, the fifteen rules' activation, the implication and output
// pages and the drawing of the greenhouse, one tab per step of the inference.
#pragma once

#include "estado_invernadero.h"
#include "greenhouse_stages.h"
#include "form4_controls.h"
#include "picture_box.h"

#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QGroupBox;
class QLineEdit;
class QScrollBar;
class QTabBar;

namespace talvo::greenhouse {
class Form4;
struct ganchos_invernadero;

class Form4 : public QWidget, private Form4Controls {
    Q_OBJECT
public:
    // The window works on `estado`, which outlives it, and runs `stages` for
    // the later steps of the inference.
    Form4(std::shared_ptr<greenhouse::estado_invernadero> estado, GreenhouseStages stages, QWidget *parent = nullptr);
    ~Form4() override;

    const greenhouse::estado_invernadero &estado() const { return *estado_; }
    greenhouse::estado_invernadero &estado() { return *estado_; }

    // The client area the controls need: the window never gets smaller.
    static QSize designMinimumSize();

    // ---- Handlers (the user's actions; tests call them too)
    void SCROL_ENTRADA_Change(int i);
    void BOTON_ALEATORIO_Click(int i);
    void BOTON_MAS_Click(int i);
    void BOTON_MENOS_Click(int i);
    void Picture2_MouseDown(Qt::MouseButton button, float x, float y);
    void Entrada_Click(int i);
    void Option1_Click(int i);
    void Command2_Click(int i);
    void Command1_Click(int index);
    void TabStrip1_Click();
    void Operador_And_Click(int i);
    void Implicacion_Click(int i);
    void opcion_concresion_Click(int i);
    void opcion_salida_Click(int i);
    void label_regla_Click(int r);
    void Label3_Click(int r);
    void label_regla_implic_Click(int r);
    void Option2_Click(int o);
    void Command3_Click();
    void Command5_Click();

    // ---- Procedures
    void calcula_grados_antecedentes(int p);
    void muestra_grados_antecedentes(int p);
    void calcula_grados_activacion();
    void dibuja_invernadero();
    // Later steps (see GreenhouseStages): each runs the step handed in.
    void dibuja_consecuentes_regla();
    void dibuja_implicacion_regla();
    void Command_regla_Click(int n);
    void actualiza_salidas();
    void dibuja_conjuntos_salida();

    // Index (1 to 5) of the selected tab.
    int selectedTab() const;
    // Selects tab k (1 to 5), running the tab switch as a user's click does.
    void selectTab(int k);

    // The window's controls, to read (see Form4Controls).
    const Form4Controls &controls() const { return *this; }

protected:
    // The close box leaves as Salir does: the main window comes back.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopPanel();
    void buildInputsPage();
    void buildGraph();
    void buildActivationPage();
    void buildImplicationPage();
    void buildImplicationPlots();
    void buildOutputsPage();
    void buildGreenhouse();
    void connectHandlers();
    // What a screen reader and the keys need of the window (form4_access.cpp).
    void buildAccessibility();
    void Form_Load();
    int selectedAnd() const;

    std::shared_ptr<greenhouse::estado_invernadero> estado_;
    GreenhouseStages stages_;
    bool loading_ = false;
    // What the controller's steps call back into this window.
    std::unique_ptr<greenhouse::ganchos_invernadero> ganchos_;
};

} // namespace talvo::greenhouse
