// The PDF documents of the Ayuda menu and the reader that shows them. The
// reader's path is the program's one setting, kept in Rutas.txt in the
// program's folder; it is asked for when none usable is stored.
#pragma once

#include <QString>

namespace talvo::main_window {

class LectorPdf {
public:
    // `carpetaPrograma`: the program's folder, where Rutas.txt and the
    // documents are.
    explicit LectorPdf(const QString &carpetaPrograma);

    static QString manual() { return QStringLiteral("\\talvo_manual_de_usuario.PDF"); }
    static QString glosarioPdf() { return QStringLiteral("\\talvo_glosario.PDF"); }

    // A path usable as the reader: an existing executable file. A Windows
    // style name ending in ".exe" in some other letter case (".EXE") is not
    // usable, as the path's "*.exe" test says.
    static bool rutaUtilizable(const QString &ruta);
    // A chosen file taken as the reader: usable, and when its name is a
    // Windows ".exe" one it must also contain "Acro" ("*Acro*.exe").
    static bool rutaAceptada(const QString &ruta);

    // Makes sure `ruta_acrobat` holds the reader's path, asking for it when
    // Rutas.txt holds none usable.
    void AbrirRutaAcrobat();
    // Opens a document of the program's folder ("\talvo_glosario.PDF").
    void abreDocumento(const QString &nombre);
    // "Ruta Acrobat Reader": shows the stored path and lets the user change it.
    void menuArchAcrobat_Click();

    QString ruta_acrobat;

    QString rutasTxt() const;                       // as the user is told it
    QString documento(const QString &nombre) const; // the document's full path

private:
    QString leeRuta() const;
    // The open-file dialog and the storing of its choice; false on cancel.
    bool eligeLector();
    bool guardaRuta() const;
    void avisaRutasNoGuardado() const; // box 5: the path could not be stored
    void vuelveACarpeta() const;

    QString carpeta_;
};

} // namespace talvo::main_window
