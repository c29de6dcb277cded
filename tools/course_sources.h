// The content sources in data/ (UTF-8, written by the course's author) and
// their checks: titles, glossary, references and question banks.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace talvo::tools {

constexpr int kPages = 151;
constexpr int kTopics = 7;

struct GlossaryTerm {
    QString term;       // in capitals, as stored in glosario.txt and in file names
    QString definition; // one line
    QList<int> pages;
};

struct Reference {
    QString name;      // in capitals
    QStringList lines; // the citation, line by line
    QList<int> pages;
};

struct Question {
    QString question, right, wrong1, wrong2;
};

// Every parser appends one message per problem to `errors` ("file:line: why")
// and returns what it could read.
QStringList parseTitles(const QString &content, const QString &file, QStringList *errors);
QList<GlossaryTerm> parseGlossary(const QString &content, const QString &file, QStringList *errors);
QList<Reference> parseReferences(const QString &content, const QString &file, QStringList *errors);
QList<Question> parseQuestions(const QString &content, const QString &file, QStringList *errors);

// A page title without its section number ("3.1.7.-Alfa-corte" -> "Alfa-corte").
QString titleText(const QString &title);

// Reads a UTF-8 source; a missing file gives an empty optional-like null string.
QString readSource(const QString &path, bool *exists = nullptr);

} // namespace talvo::tools
