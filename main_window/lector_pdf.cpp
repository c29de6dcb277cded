/*
 * Finds, stores and uses the path of the PDF reader program that opens the program's documents.
 * The path is kept as the first field of Rutas.txt in the program's folder. leeRuta reads it,
 * guardaRuta writes ruta_acrobat back, and eligeLector lets the user pick a new one. The public
 * commands read the path, ask for one when it is unusable, and return the current directory to the
 * program's folder afterwards.
 */
#include "lector_pdf.h"

#include "app/storage/data_path.h"
#include "app/storage/durable_file.h"
#include "app/dialogs/dialogs.h"
#include "app/dialogs/launcher.h"
#include "app/storage/sequential_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvo::main_window {

namespace {

const QString kRutas = QStringLiteral("Rutas.txt");

bool esNombreWindows(const QString &ruta)
{
    return ruta.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

bool esEjecutable(const QString &ruta)
{
    if (ruta.isEmpty())
        return false;
    const QFileInfo info(ruta);
    return info.isFile() && info.isExecutable();
}

QString textoPedirRuta()
{
    return QStringLiteral("Por favor, indique la ruta del archivo de ejecución de ACROBAT READER. \n"
                          "Si tiene el programa instalado pulse Aceptar\n"
                          "Si no lo tiene instalado, pulse cancelar e instalelo desde el CD en la carpeta Acrobat");
}

} // namespace

LectorPdf::LectorPdf(const QString &carpetaPrograma) : carpeta_(carpetaPrograma) {}

bool LectorPdf::rutaUtilizable(const QString &ruta)
{
    // A name ending in ".exe" in any other letter case, such as "AcroRd32.EXE", is refused before
    // the file itself is checked.
    if (esNombreWindows(ruta) && !ruta.endsWith(QLatin1String(".exe")))
        return false;
    return esEjecutable(ruta);
}

bool LectorPdf::rutaAceptada(const QString &ruta)
{
    if (!rutaUtilizable(ruta))
        return false;
    // Any chosen .exe must contain "Acro" (case-sensitive). An executable without that extension
    // passes on its executable check alone.
    return !esNombreWindows(ruta) || ruta.contains(QLatin1String("Acro"));
}

QString LectorPdf::rutasTxt() const
{
    return QDir::toNativeSeparators(carpeta_ + QLatin1Char('/') + kRutas);
}

QString LectorPdf::documento(const QString &nombre) const
{
    // The name is appended with no separator added, so it has to begin with one. Its backslashes
    // become slashes before the native form is taken.
    return QDir::toNativeSeparators(carpeta_ + QString(nombre).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString LectorPdf::leeRuta() const
{
    // A missing or unreadable file holds no path.
    const QString file = DataPath::resolve(kRutas, carpeta_);
    if (file.isEmpty())
        return QString();
    QByteArray bytes;
    if (!readFileContent(file, &bytes))
        return QString();
    const QStringList fields = fieldsOfContent(bytes);
    return fields.isEmpty() ? QString() : fields.first();
}

bool LectorPdf::guardaRuta() const
{
    // One quoted field and a line end, replacing the old file whole.
    const auto bytes = Cp1252::encode(QLatin1Char('"') + ruta_acrobat + QStringLiteral("\"\r\n"));
    // Saving fails without writing when the path cannot be encoded in Cp1252 or when
    // textFieldProblem reports something for it.
    if (!bytes || !textFieldProblem(ruta_acrobat).isEmpty())
        return false;
    return replaceFileContent(DataPath::forWrite(kRutas, carpeta_), *bytes);
}

void LectorPdf::avisaRutasNoGuardado() const
{
    dialogs().message(QStringLiteral("No se pudo abrir el archivo") + rutasTxt(), QStringLiteral("Error"),
                      MessageButtons::Ok, MessageIcon::Question);
}

void LectorPdf::vuelveACarpeta() const
{
    QDir::setCurrent(carpeta_);
}

bool LectorPdf::eligeLector()
{
    const std::optional<QString> elegido =
        dialogs().openFile(QStringLiteral("Abrir"), QStringLiteral("Archivos Ejecutables (*.exe)|*.exe|Programas|*"),
                           QStringLiteral("AcroRd32.exe"));
    // Only a cancelled dialog returns false. An empty name shows a warning and then fails
    // rutaAceptada, so the old path is kept.
    if (!elegido)
        return false;
    if (elegido->isEmpty())
        dialogs().message(QStringLiteral("Especificar el nombre del archivo"), QStringLiteral("Aviso"),
                          MessageButtons::Ok, MessageIcon::Question);
    if (rutaAceptada(*elegido))
        ruta_acrobat = *elegido;
    // What is stored is the path now held, so a refused choice writes the
    // old one back. A path that could not be stored is said so: the next
    // command would otherwise ask for it again without a reason.
    if (!guardaRuta())
        avisaRutasNoGuardado();
    return true;
}

void LectorPdf::AbrirRutaAcrobat()
{
    ruta_acrobat = leeRuta();
    vuelveACarpeta();
    if (rutaUtilizable(ruta_acrobat)) {
        vuelveACarpeta();
        return;
    }
    // On Cancel, ruta_acrobat keeps the unusable path just read, and abreDocumento then stops at
    // its own check.
    if (dialogs().message(textoPedirRuta(), QStringLiteral("No se encuentra archivo"), MessageButtons::OkCancel,
                          MessageIcon::Question)
        == MessageAnswer::Cancel)
        return;
    const bool elegido = eligeLector();
    // The dialog may have wandered; the data files are read from here.
    vuelveACarpeta();
    Q_UNUSED(elegido);
}

void LectorPdf::abreDocumento(const QString &nombre)
{
    AbrirRutaAcrobat();
    // This is checked again because the user may have cancelled, or chosen nothing usable, inside
    // AbrirRutaAcrobat.
    if (!rutaUtilizable(ruta_acrobat))
        return;
    const QString doc = documento(nombre);
    if (launcher().start(ruta_acrobat, doc))
        return;
    dialogs().message(QStringLiteral("No se pudo abrir ACROBAT READER o el archivo ") + doc, QStringLiteral("Error"),
                      MessageButtons::Ok, MessageIcon::Question);
    // The stored path is forgotten, so that the next command asks again.
    if (!replaceFileContent(DataPath::forWrite(kRutas, carpeta_), QByteArrayLiteral("\r\n")))
        avisaRutasNoGuardado();
}

void LectorPdf::menuArchAcrobat_Click()
{
    ruta_acrobat = leeRuta();
    vuelveACarpeta();
    MessageAnswer respuesta;
    // A usable path is shown so the user can keep it. In either case, Ok leads to the file dialog.
    if (rutaUtilizable(ruta_acrobat))
        respuesta = dialogs().message(
            QStringLiteral("Por favor, indique la ruta del archivo de ejecución de ACROBAT READER. \n"
                           "Actualmente, la ruta es: \n")
                + ruta_acrobat + QStringLiteral("\nSi desea cambiarla puse Aceptar, si no pulse Cancelar"),
            QStringLiteral(" Indicar ruta Acrobat Reader"), MessageButtons::OkCancel, MessageIcon::Question);
    else
        respuesta = dialogs().message(textoPedirRuta(), QStringLiteral("No se encuentra archivo"),
                                      MessageButtons::OkCancel, MessageIcon::Question);
    if (respuesta == MessageAnswer::Cancel)
        return;
    eligeLector();
    // Every data file is addressed from the program's folder, whatever
    // folder the dialog ended in.
    vuelveACarpeta();
}

} // namespace talvo::main_window
