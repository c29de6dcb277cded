// The main window: the program's first window, the lesson pages with their
// navigation, index and menus. Closing it ends the program.
#pragma once

#include "app/windows/main_window_api.h"
#include "glosario.h"
#include "impresion.h"
#include "index_layout.h"
#include "lector_pdf.h"
#include "lesson_pages/animation.h"
#include "lesson_pages/page_area.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <array>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;

namespace talvo::main_window {

class Form1 final : public QMainWindow, public talvo::MainWindowApi, private talvo::lesson_pages::PageHost {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // What the other windows use.
    QString usuario() const override { return usuario_; }
    void setUsuario(const QString &name) override { usuario_ = name; }
    int tema() const override { return tema_; }
    void setTema(int topic) override { tema_ = topic; }
    void carga_glosario() override;
    QAction *menuItem(const QString &name, int index = -1) override;
    void setStatusPanelText(int panel, const QString &text) override;
    QString statusPanelText(int panel) const override;
    QWidget *window() override { return this; }

    // Page model and navigation.
    int pagina() const { return pagina_; }
    void ir_a_pagina(int n) override;
    void limpia_pagina();
    void compone_indice(int inicio, int cantidad) override;
    void Command1_Click(int index);
    void Command1_MouseMove(int index);
    void Command1_MouseUp(int index);
    void indice_Click(int k);
    void indice_MouseMove(int k, float x);
    void Picture1_MouseMove();
    void oculta_listas();
    // Form KeyDown: `keyCode` as keyCodeOf() gives it.
    void Form_KeyDown(int keyCode);

    // Print mode: status panel 2 ("Imprimiendo") visible.
    bool imprimiendo() const;
    void setImprimiendo(bool on);

    // Menu handlers.
    void menualumnos_Click();
    void menueditor_Click();
    void menusemaforo_Click();
    void menuinvernadero_Click();
    void menuacercade_Click();
    void menusalir_Click();
    void menuayuda_Click() {}
    // Herramientas > Índice (Ctrl+I): what the ÍNDICE button does.
    void menuindice_Click();
    // The glossary and the references: the per-page lists and the
    // definition box.
    void menuherramientas_Click();
    void carga_listas_pagina();
    // Each returns false when nothing could be shown.
    bool muestra_termino();
    bool muestra_referencia();
    void List1_Click(const QString &entrada);
    void List3_Click(const QString &entrada);
    void List1_MouseMove();
    void List3_MouseMove();
    // Aceptar, Escape or Return in the box: it closes; the focus, when it
    // was in the box, goes back where the user was when it opened.
    void Command7_Click();
    QString nombre_ficha() const { return nombre_ficha_; }
    QString texto_ficha() const { return texto_ficha_; }
    // Where the lists and the box stand, in twips.
    const glosario::Disposicion &disposicion() const { return caja_; }

    // Printing.
    void menuimprimir_Click();
    void modo_impresion(int modo);
    void dialogo_imprimir();
    // How a printout went.
    enum class Resultado { Hecho, Cancelado, FalloPagina, FalloSalida, SinMemoria };
    // Where a printout has got to.
    struct Tirada {
        int total = 0; // pages to print, every copy counted
        int copias = 1;
        int copia = 1;  // the copy being printed
        int hechas = 0; // pages put on paper so far
        int ultimaHecha = -1, copiaUltimaHecha = 0;
        int detenidaEn = -1; // the page that could not be built
        std::unique_ptr<talvo::Progress> progreso;
    };
    Resultado imprime_paginas(Tirada &tirada);
    bool imprimir_pagina(int p) const { return imprimir_pagina_[p]; }
    int pagina_guardada() const { return pagina_guardada_; }

    // The PDF documents and the reader's path.
    void menumanualdeusuario_Click();
    void menuglosariopdf_Click();
    void menuArchAcrobat_Click();
    void AbrirRutaAcrobat();
    QString ruta_acrobat() const { return lector_->ruta_acrobat; }

    // The "Representación" figures.
    void Command4_Click();
    void Command5_Click();
    void Timer1_Timer();
    int paso_animacion() const { return animacion_.paso_animacion; }

    // The page area as built, in twips, and the controls, for the window's
    // neighbours and tests.
    const talvo::lesson_pages::PageArea &area() const { return area_; }
    QLabel *titulo() const { return titulo_; }
    QPushButton *Command1(int index) const { return command1_[index]; }
    QLabel *statusPanel(int panel) const { return panels_[panel - 1]; }
    QPushButton *Command4() const { return command4_; }
    QPushButton *Command5() const { return command5_; }
    QPushButton *Command7() const { return command7_; }
    QLabel *indice(int k) const { return indice_[k]; }
    QLabel *texto1(int k) const { return texto1_[k]; }
    QLabel *Imagen(int k) const { return imagen_[k]; }
    QWidget *Picture1() const { return picture1_; }
    QWidget *StatusBar1() const { return statusBar_; }
    QListWidget *List1() const { return list1_; }
    QListWidget *List2() const { return list2_; }
    QListWidget *List3() const { return list3_; }
    QTextEdit *Text1() const { return text1_; }
    QTextEdit *Text2() const { return text2_; }
    QWidget *Picture2() const { return picture2_; }
    QLabel *texto1aux(int k) const { return texto1aux_[k]; }
    QLabel *Imagenaux(int k) const { return imagenaux_[k]; }
    QLabel *indiceaux(int k) const { return indiceaux_[k]; }
    QLabel *tituloaux() const { return tituloaux_; }
    QTimer *Timer1() const { return timer1_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // PageHost
    bool openPicture(const QString &name, QSizeF *sizeTwips) override;
    // The words written beside picture `name`, "" when none are.
    static QString palabrasDe(const QString &name);
    void hideTitle() override;
    void hideNavigationButton(int index) override;

    void Form_Load();
    void buildControls();
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption);
    // Shows a message about a data file once per run; a page built for
    // printing with such a problem ends the printing, and its message is
    // kept until the printing's progress box is closed.
    void reportOnce(const QString &key, const QString &text);
    // Every field of a glossary or reference list; a missing or unreadable
    // file is reported (once) and gives nothing.
    std::optional<QStringList> leeLista(const QString &file, const QString &what);
    // The names of a list that can stand in a file name; the others are
    // reported and left out.
    QStringList nombresSeguros(const QStringList &names, const QString &file);
    // Shows the text of `file` in the definition box; `clase` is what it
    // is ("Término", "Referencia"), as a reader names the box. False when
    // nothing could be shown.
    bool muestraFicha(const QString &file, const QString &what, const QString &clase);
    void colocaListasYCaja();
    void rehaceMenuLetras(const QStringList &ordenados);
    void rehaceMenuReferencias(const QStringList &ordenados);
    std::optional<QStringList> titulos();
    // Puts the widgets where the page model says.
    void sync();
    void terminaPrograma();
    // Runs the timer as the animation state says; `restart` begins a new interval.
    void syncTimer(bool restart);
    bool isEndPage(int p) const;
    // True while a menu or a dialog has the keys that reach `w`.
    bool tieneMenuODialogo(const QWidget *w) const;

    // The keyboard and the screen reader (form1_access.cpp): what a reader
    // meets of the window's panes and pictures, before any control is made
    // (a control named as it is made is met at once, and met so for good);
    // names, focus policies and the order Tab walks, once the controls are
    // in place.
    static void instalaLectura();
    void disponeAcceso();
    // The page's name for a reader: its title, else its number.
    void nombraPagina();
    // The focus on the page, where a reader says its title.
    void enfocaPagina();
    // True while the focus is on a control of the page (an index line, a
    // Representación button), which a page change takes away.
    bool focoEnLaPagina() const;
    // Which index line `o` is; -1 when none.
    int lineaIndice(const QObject *o) const;
    // The term or reference list `o` is; null when none.
    QListWidget *listaDe(const QObject *o) const;
    // A list opened from its button by the keys: the focus on its chosen
    // entry (the first when none is chosen), where the arrows walk it.
    void enfocaLista(QListWidget *lista);
    // Escape in a list: it closes, the focus back on the button that opened it.
    void cierraLista(QListWidget *lista);
    // Return in a list: its entry opened as a click opens it, the focus on
    // the definition box.
    void abreEntrada(QListWidget *lista);
    // True while the focus is in the definition box.
    bool focoEnLaCaja() const;
    // The definition box just opened takes the focus, where a reader says
    // the entry's name and reads its text; where the focus was is kept.
    void enfocaCaja();
    // What a key pressed on `w` is: the index's own (the arrows walk the
    // lines, Return follows one), the focused button's (Return presses it),
    // or neither (the window's keyboard table decides).
    enum class Acceso { Ninguna, Hecha, DelControl };
    Acceso teclaDeAcceso(QWidget *w, const QKeyEvent &ke);

    talvo::lesson_pages::PageArea area_;
    IndexLayout indexLayout_;
    talvo::lesson_pages::Animacion animacion_;
    int pagina_ = 0;
    QString linea_titulo_;
    QString usuario_;
    int tema_ = 0;

    QWidget *client_ = nullptr;
    QLabel *texto_ = nullptr;
    QLabel *label2_ = nullptr;
    QLabel *titulo_ = nullptr;
    QWidget *picture1_ = nullptr;
    std::array<QLabel *, 9> texto1_{};
    std::array<QLabel *, 6> imagen_{};
    std::array<QLabel *, talvo::lesson_pages::PageArea::kIndexLines> indice_{};
    QPushButton *command4_ = nullptr;
    QPushButton *command5_ = nullptr;
    QWidget *statusBar_ = nullptr;
    std::array<QLabel *, 3> panels_{};
    std::array<QPushButton *, 6> command1_{};
    QListWidget *list1_ = nullptr;
    QListWidget *list2_ = nullptr;
    QListWidget *list3_ = nullptr;
    QTextEdit *text1_ = nullptr;
    QTextEdit *text2_ = nullptr;
    QPushButton *command7_ = nullptr;
    QTimer *timer1_ = nullptr;
    QWidget *picture2_ = nullptr;
    std::array<QLabel *, 9> texto1aux_{};
    std::array<QLabel *, 6> imagenaux_{};
    std::array<QLabel *, talvo::lesson_pages::PageArea::kIndexLines> indiceaux_{};
    QLabel *tituloaux_ = nullptr;

    // Glossary and references.
    glosario::Disposicion caja_;
    // Where the focus goes back to when the definition box closes.
    QPointer<QWidget> vueltaCaja_;
    QString nombre_ficha_;
    QString texto_ficha_;
    std::array<QMenu *, glosario::kLetras> menusLetra_{};
    std::array<QList<QAction *>, glosario::kLetras> itemsLetra_{};
    QMenu *menuReferencias_ = nullptr;
    QList<QAction *> itemsReferencia_;

    // Printing.
    impresion::Marcas imprimir_pagina_{};
    int pagina_guardada_ = 0;
    bool falloDatos_ = false;
    QStringList avisosImpresion_; // messages of pages built while printing, not yet shown

    std::unique_ptr<LectorPdf> lector_;

    QHash<QString, QAction *> menuItems_;
    QHash<QString, QImage> pictures_;
    // The words of the page's pictures of text, by picture name, from the
    // text file beside each (textos\\18_1.txt beside textos\\18_1.gif): what a
    // screen reader reads for the picture.
    QHash<QString, QString> palabras_;
    QSet<QString> reported_;
};

} // namespace talvo::main_window
