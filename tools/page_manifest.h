// The list of files each course page names (data/paginas.txt): read by the
// data generator to know what to produce and by the tests of the data tree.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace talvo::tools {

struct ManifestEntry {
    enum class Kind { Text, Illustration, Frames };
    int page = 0;
    Kind kind = Kind::Text;
    QString name;                      // as the page writes it, "\" between folders, maybe a trailing blank
    QSize size;                        // drawing size in pixels (the draft's size for text pictures)
    QString caption;                   // tooltip of an illustration; empty when it has none
    int firstFrame = 0, lastFrame = 0; // Frames: the numbers {a-b}

    // Frames: the name of frame k ("{a-b}" replaced by k).
    QString frameName(int k) const;
    // Every file name this entry stands for (one, or one per frame).
    QStringList fileNames() const;
};

struct PageManifest {
    QList<ManifestEntry> entries;
    // Reads the manifest; on a malformed line returns false with `error`
    // naming the line.
    bool read(const QString &path, QString *error);
    bool parse(const QString &content, QString *error);
    QList<ManifestEntry> forPage(int page) const;
};

// The installed relative path of a name as a page writes it: "/" between
// folders, no trailing blank.
QString installedPath(const QString &name);

} // namespace talvo::tools
