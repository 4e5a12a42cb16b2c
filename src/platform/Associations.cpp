// GLib names a struct member "signals", which Qt defines as a keyword: GIO comes first.
// clang-format off
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include "platform/Associations.h"
// clang-format on

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/util/ExecLine.h"

namespace {

QString Take(gchar* text) {
    const QString s = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return s;
}

}  // namespace

QString ContentTypeOf(const QString& path) {
    QString type;
    const QByteArray local = QFile::encodeName(path);
    if (QFileInfo::exists(path)) {
        GFile* file = g_file_new_for_path(local.constData());
        if (GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                G_FILE_QUERY_INFO_NONE, nullptr, nullptr)) {
            if (const char* t = g_file_info_get_content_type(info)) type = QString::fromUtf8(t);
            g_object_unref(info);
        }
        g_object_unref(file);
    }
    if (type.isEmpty()) {
        gboolean uncertain = FALSE;
        type = Take(g_content_type_guess(local.constData(), nullptr, 0, &uncertain));
    }
    // GIO's content types are MIME types on Linux; elsewhere ask for the MIME form.
    if (gchar* mime = g_content_type_get_mime_type(type.toUtf8().constData())) type = Take(mime);
    return type;
}

DesktopApp DefaultAppForType(const QString& mimeType) {
    DesktopApp app;
    if (mimeType.isEmpty()) return app;
    GAppInfo* info = g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!info) return app;
    if (const char* line = g_app_info_get_commandline(info)) {
        if (std::optional<QStringList> words = ExecLine::Split(QString::fromUtf8(line)))
            app.words = *words;
    }
    if (G_IS_DESKTOP_APP_INFO(info)) {
        GDesktopAppInfo* desktop = G_DESKTOP_APP_INFO(info);
        app.terminal = g_desktop_app_info_get_boolean(desktop, "Terminal");
        if (const char* categories = g_desktop_app_info_get_categories(desktop))
            app.wordProcessor = QString::fromUtf8(categories)
                                    .split(u';', Qt::SkipEmptyParts)
                                    .contains(QStringLiteral("WordProcessor"));
    }
    g_object_unref(info);
    return app;
}

int GioAssociations::FindExecutable(const QString& document, const QString& directory,
                                    QByteArray& buffer) {
    if (buffer.size() < kBufferSize) buffer.resize(kBufferSize, ' ');
    const QString path = QDir::isAbsolutePath(document) || directory.isEmpty()
                             ? document
                             : QDir(directory).filePath(document);
    const QFileInfo fi(path);
    if (!fi.exists()) return QFileInfo(fi.absolutePath()).isDir() ? FileNotFound : PathNotFound;

    GAppInfo* info =
        g_app_info_get_default_for_type(ContentTypeOf(path).toUtf8().constData(), FALSE);
    if (!info) return NoAssociation;
    QByteArray program;
    if (const char* exe = g_app_info_get_executable(info)) {
        if (gchar* found = g_find_program_in_path(exe)) {
            program = found;
            g_free(found);
        }
    }
    g_object_unref(info);
    // An entry whose program cannot be run is no usable association.
    if (program.isEmpty()) return BadFormat;

    const int n = static_cast<int>(qMin<qsizetype>(program.size(), kBufferSize));
    std::copy_n(program.constData(), n, buffer.data());
    if (n < kBufferSize) buffer[n] = '\0';
    return Found;
}
