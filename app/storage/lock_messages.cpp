/*
 * Builds the Spanish texts that the folder lock shows a seat. seconds() turns a span in
 * milliseconds into whole seconds. lostReason() gives the clause for why a lock is no longer this
 * seat's, chosen by its Owner, and lostSaveMessage() puts that clause into a full refusal
 * sentence. oldViewMessage() explains a refused change when this computer shows an old view of a
 * file, and says how long to wait. Each call reads the folder's name through folderNameOf() and
 * the stale limit from g_staleLimit.
 */
#include "lock_messages.h"

#include "share_words.h"

#include <algorithm>

namespace talvo::locking {

QString seconds(qint64 ms)
{
    // Rounds up and never goes below one: 0 ms and 1000 ms both give "1 segundo", and 1001 ms
    // gives (1001 + 999) / 1000 = 2, "2 segundos".
    const qint64 n = std::max<qint64>(1, (ms + 999) / 1000);
    return n == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(n);
}

QString lostReason(Owner owner, int err, const QString &folder)
{
    const QString name = folderNameOf(folder);
    // Read on every call, so the text names the limit in force now, which is the span without a
    // refresh after which another seat may take the lock over.
    const QString limit = seconds(g_staleLimit.load());
    switch (owner) {
    // An empty clause: nothing was lost, so there is no reason to give.
    case Owner::Ours: return QString();
    case Owner::Unreadable:
        // A server that does not answer: the lock may well be this seat's
        // still, but nothing can be changed before it answers again.
        if (lostConnectionIn(err, folder))
            return lostConnectionWords(folder);
        return QStringLiteral("no se puede leer el bloqueo de ese archivo en la carpeta %1 (%2), y sin leerlo "
                              "este puesto no puede comprobar que el bloqueo sigue siendo suyo")
            .arg(name, describeReadError(err, folder));
    case Owner::Gone:
        // Gone with its folder: nobody took it over.
        if (const QString removed = removedFolderReason(folder); !removed.isEmpty())
            return removed;
        return QStringLiteral("este puesto ha perdido su bloqueo de ese archivo en la carpeta %1, que ya no "
                              "existe: otro puesto lo dio por abandonado porque este no lo renovó durante %2 "
                              "(estuvo detenido o sin conexión con la carpeta), o alguien lo borró")
            .arg(name, limit);
    case Owner::Invalid:
        return QStringLiteral("este puesto ha perdido su bloqueo de ese archivo en la carpeta %1: en su lugar hay "
                              "un archivo de bloqueo que no es el suyo y que aún no está completo o está dañado")
            .arg(name);
    // Falls out of the switch to the shared text after it, which is also what any value the cases
    // do not cover gets.
    case Owner::Other: break;
    }
    return QStringLiteral("este puesto ha perdido su bloqueo de ese archivo en la carpeta %1: otro puesto lo tomó "
                          "porque este no lo renovó durante %2 (estuvo detenido o sin conexión con la carpeta); los "
                          "datos guardados por el otro puesto se conservan")
        .arg(name, limit);
}

QString lostSaveMessage(Owner owner, int err, const QString &fileName, const QString &folder)
{
    // Words that say when to repeat it are not followed by another "repita".
    const bool offline = owner == Owner::Unreadable && lostConnectionIn(err, folder);
    return (offline ? QStringLiteral("No se ha guardado el archivo %1: %2. No se ha cambiado nada.")
                    : QStringLiteral("No se ha guardado el archivo %1: %2. No se ha cambiado nada; repita la "
                                     "operación."))
        .arg(fileName, lostReason(owner, err, folder));
}

QString oldViewMessage(OldView view, const QString &fileName, const QString &folder, qint64 agoMs, qint64 waitMs,
                       bool byOther)
{
    const QString name = folderNameOf(folder);
    // A negative agoMs means the time is unknown: no " hace N segundos" is added, so the clause
    // simply ends after the verb.
    const QString ago = agoMs >= 0 ? QStringLiteral(" hace %1").arg(seconds(agoMs)) : QString();
    QString what;
    switch (view) {
    case OldView::Replaced:
        what = byOther ? QStringLiteral("lee una versión del archivo que otro puesto sustituyó%1").arg(ago)
                       : QStringLiteral("lee una versión del archivo que se sustituyó%1").arg(ago);
        break;
    case OldView::Missing:
        what = byOther ? QStringLiteral("no ve el archivo, que otro puesto guardó%1").arg(ago)
                       : QStringLiteral("no ve el archivo, que se guardó%1").arg(ago);
        break;
    case OldView::Removed:
        what = byOther ? QStringLiteral("ve todavía el archivo, que otro puesto borró%1").arg(ago)
                       : QStringLiteral("ve todavía el archivo, que se borró%1").arg(ago);
        break;
    case OldView::CutShort:
        // The CutShort texts take no time, so agoMs does not reach them.
        what = byOther
                   ? QStringLiteral("cree que el archivo es más largo de lo que es (otro puesto lo cambió hace poco)")
                   : QStringLiteral("cree que el archivo es más largo de lo que es (cambió hace poco)");
        break;
    }
    QString text =
        QStringLiteral(
            "No se ha cambiado el archivo %1: este ordenador ve una copia antigua de la "
            "carpeta %2 (%3). No se ha cambiado nada; repita la operación dentro de %4. "
            "Si el aviso se repite a menudo, la carpeta compartida debe montarse sin "
            "caché de atributos (véanse las opciones de montaje en la guía del aula de TALVO, docs/guia-del-aula.md).")
            .arg(fileName, name, what, seconds(waitMs));
    // Every view except CutShort adds the remark that a copy restored by hand will be accepted
    // once the wait named by waitMs has passed.
    if (view != OldView::CutShort)
        text += QStringLiteral(" Si ha restaurado usted esa copia del archivo, se aceptará pasado ese tiempo.");
    return text;
}

QString busyMessage(const QString &folder)
{
    // Takes no holder or time, so it can be shown for any busy folder.
    return QStringLiteral("Otro puesto de TALVO está guardando datos en la carpeta %1. "
                          "Espere un momento y repita la operación.")
        .arg(folderNameOf(folder));
}

} // namespace talvo::locking
