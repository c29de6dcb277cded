// The controls of the greenhouse window, named as designed. The window holds
// them; everything outside it (the later steps of the inference, the tests)
// reads them through Form4::controls(), which hands out the controls but
// never lets a pointer be reseated.
#pragma once

#include "picture_box.h"

#include <QLabel>
#include <QRadioButton>
#include <array>
#include <vector>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace talvo::greenhouse {

// A label that takes clicks, as the window's rule lists and input captions do.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // A label the user chooses with (a rule of the rule lists) is reached by
    // the keys too: it takes the focus by Tab and click, shows a frame while
    // it has it, and Space or Return press it as a click does. A screen
    // reader meets it as a button.
    void setPressable(bool on);
    bool pressable() const { return pressable_; }
    // What a click does.
    void press() { emit clicked(); }
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool pressable_ = false;
};

// The eighteen antecedent degrees in the order the degree display writes them.
enum GradoMostrado : int {
    G_RN,
    G_RD,
    G_TM,
    G_TBN,
    G_TAN,
    G_TBD,
    G_TAD,
    G_HMN,
    G_HBN,
    G_HAN,
    G_HBD,
    G_HAD,
    G_VVL,
    G_VVM,
    G_VVF,
    G_VVNF,
    G_DVL,
    G_DVP,
    kNumGradosMostrados
};

struct Form4Controls {
    QGroupBox *Frame4 = nullptr, *Frame5 = nullptr;
    std::array<QLabel *, 2> Label1{};
    std::array<ClickLabel *, 5> Entrada{};
    std::array<QLabel *, 5> valor{};
    std::array<QScrollBar *, 5> SCROL_ENTRADA{};
    std::array<QPushButton *, 6> BOTON_ALEATORIO{};
    std::array<QPushButton *, 5> BOTON_MAS{}, BOTON_MENOS{};
    std::array<QLineEdit *, 5> TEXTO_PRECISION{};
    std::array<QGroupBox *, 2> Frame1{};
    std::array<QRadioButton *, 3> Operador_And{};
    QGroupBox *Frame8 = nullptr;
    std::array<QRadioButton *, 2> Implicacion{};
    QGroupBox *Frame3 = nullptr;
    std::array<QRadioButton *, 2> opcion_concresion{};
    QPushButton *Command3 = nullptr, *Command5 = nullptr;

    QFrame *s0 = nullptr;
    QTabBar *TabStrip1 = nullptr;
    std::array<QFrame *, 6> BASE{}; // 1 to 5

    // ENTRADAS
    std::array<QPushButton *, 2> Command2{};
    std::array<QPushButton *, 7> Command1{};
    QFrame *Frame6 = nullptr;
    PictureBox *Picture2 = nullptr;
    QWidget *Picture1 = nullptr;
    std::array<QRadioButton *, 5> Option1{};
    std::array<LineItem *, 4> Linea_dif{};
    // Linea_dif1 ... Linea_dif5: the set pieces of label slots 0 to 4.
    std::array<std::array<LineItem *, 6>, 5> Linea_difSlot{};
    // Linea_dif_rad, _tem, _hum, _vel, _dir: the sensor triangles.
    std::array<std::array<LineItem *, 3>, 5> Linea_difTriangulo{};
    std::array<LineItem *, 5> Linea_act{};
    std::array<LabelItem *, 5> Label_act{};
    std::array<LabelItem *, 11> Label6{};
    std::array<LabelItem *, 5> Label7{};
    std::array<LabelItem *, 2> Label4{};
    // The label_grado_* caption arrays and the value captions (NOCHE, DIA ...)
    // of each degree, indexed by GradoMostrado.
    std::array<std::vector<QLabel *>, kNumGradosMostrados> label_grado{};
    std::array<std::array<QLabel *, 2>, kNumGradosMostrados> valor_grado{};

    // GRADO DE ACTIVACIÓN
    std::array<ClickLabel *, 15> label_regla{};
    std::array<QFrame *, 15> BASE_REGLA{};
    std::array<QLabel *, 15> label_regla1{};
    std::array<ClickLabel *, 15> Label3{};
    std::array<QLabel *, 15> label_activacion{};
    std::array<std::vector<QLabel *>, 15> cons_regla{};
    std::vector<QLabel *> Label2;

    // IMPLICACIÓN DIFUSA
    std::array<ClickLabel *, 15> label_regla_implic{};
    QGroupBox *Frame7 = nullptr;
    std::array<QRadioButton *, 6> Option2{};
    QLabel *LABEL_GDA1 = nullptr;
    std::array<QLabel *, 6> Label_GDA2{};
    PictureBox *Picture3 = nullptr, *Picture4 = nullptr, *Picture5 = nullptr, *Picture6 = nullptr, *Picture7 = nullptr,
               *Picture8 = nullptr;
    // The plot of each output, in indice_salida order.
    std::array<PictureBox *, 6> plotOfOutput() const;
    std::array<QPushButton *, 15> Command_regla{};
    std::array<QLabel *, 15> Label_gda{};
    // The controls inside the six plots, back to front: the axis labels
    // (members 0 and 1 of the vent arrays read "0" and "1", in the fogging
    // array members 11 and 0, in the screen array 1 and 0; from member 2 on the
    // term captions; the fogging array has no members 1 and 4 to 10), the
    // frame lines 0 to 3 with the vents' term lines from 4 on, the selected
    // rule's consequent lines, its degree tag and its implied-set lines.
    std::vector<LabelItem *> Label_vcp1, Label_vcl1, Label_vlp1, Label_vll1, Label_neb1, Label_pan1;
    std::vector<LineItem *> Linea_vcp, Linea_vcl, Linea_vlp, Linea_vll, Linea_NEB, Linea_PAN;
    std::array<LineItem *, 3> Linea_vcp2{}, Linea_vcl2{}, Linea_vlp2{}, Linea_vll2{}, Linea_NEB2{}, Linea_PAN2{};
    LabelItem *Label_vcp = nullptr, *Label_VCL = nullptr, *Label_VLP = nullptr, *Label_VLL = nullptr,
              *Label_NEB = nullptr, *Label_PAN = nullptr;
    std::array<LineItem *, 3> Linea_vcp3{}, Linea_vcl3{}, Linea_vlp3{}, Linea_vll3{}, Linea_neb3{}, Linea_pan3{};
    // Those controls of output k's plot (indice_salida order).
    struct ImplicationPlot {
        PictureBox *picture;
        const std::vector<LabelItem *> &Label1;
        const std::vector<LineItem *> &Linea;
        const std::array<LineItem *, 3> &Linea2;
        LabelItem *Label;
        const std::array<LineItem *, 3> &Linea3;
    };
    ImplicationPlot implicationPlot(int k) const;

    // AGREGACIÓN/CONCRESIÓN
    QGroupBox *Frame2 = nullptr;
    std::array<QRadioButton *, 6> opcion_salida{};
    std::array<QLabel *, 6> Label_salida{};
    std::array<PictureBox *, 1> Picture9{};

    // SALIDAS
    PictureBox *Picture10 = nullptr;
    LineItem *ventana_vcp = nullptr, *ventana_vcl = nullptr, *ventana_vlp = nullptr, *ventana_vll = nullptr,
             *pantalla_termica = nullptr;
    std::array<ShapeItem *, 12> Shape3{};
    std::array<ShapeItem *, 2> Shape2{};
    std::array<LabelItem *, 6> Label8{};
};

} // namespace talvo::greenhouse
