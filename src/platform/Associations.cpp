// GLib names a struct member "signals", which Qt defines as a keyword: GIO comes first.
// clang-format off
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include "platform/Associations.h"
// clang-format on

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include "core/util/ExecLine.h"

namespace {

// GIO is opened at the first lookup, not linked: loading it and what it needs (GObject, GModule,
// libmount, SELinux) cost every start a few milliseconds, and most sessions never ask.
struct Gio {
// Declares a pointer with the same name and type as the GIO function. decltype does not evaluate
// its operand, so naming the function here creates no link dependency.
#define BRIMWELL_GIO(name) decltype(&::name) name = nullptr;
// The one list of functions used: it is expanded here into members and in the constructor into
// lookups. A function called through the table must be added here.
#define BRIMWELL_GIO_FUNCTIONS                      \
    BRIMWELL_GIO(g_free)                            \
    BRIMWELL_GIO(g_object_unref)                    \
    BRIMWELL_GIO(g_type_check_instance_is_a)        \
    BRIMWELL_GIO(g_file_new_for_path)               \
    BRIMWELL_GIO(g_file_query_info)                 \
    BRIMWELL_GIO(g_file_info_get_content_type)      \
    BRIMWELL_GIO(g_content_type_guess)              \
    BRIMWELL_GIO(g_content_type_get_mime_type)      \
    BRIMWELL_GIO(g_app_info_get_default_for_type)   \
    BRIMWELL_GIO(g_app_info_get_commandline)        \
    BRIMWELL_GIO(g_app_info_get_executable)         \
    BRIMWELL_GIO(g_desktop_app_info_get_type)       \
    BRIMWELL_GIO(g_desktop_app_info_get_boolean)    \
    BRIMWELL_GIO(g_desktop_app_info_get_categories) \
    BRIMWELL_GIO(g_find_program_in_path)
    BRIMWELL_GIO_FUNCTIONS
#undef BRIMWELL_GIO
    bool loaded = false;

    Gio() {
        // The 0 is the library's major version, so on Linux the runtime's libgio-2.0.so.0 is found
        // without the development package's unversioned link.
        QLibrary lib(QStringLiteral("gio-2.0"), 0);
        if (!lib.load()) return;  // kept loaded: nothing unloads it
        // One function that cannot be resolved makes the whole table count as absent, so code
        // holding a table from G() need not test single pointers.
        bool all = true;
#define BRIMWELL_GIO(name)                                       \
    name = reinterpret_cast<decltype(name)>(lib.resolve(#name)); \
    all = all && name;
        BRIMWELL_GIO_FUNCTIONS
#undef BRIMWELL_GIO
        loaded = all;
    }
};

// Null without GIO: every lookup then finds nothing.
const Gio* G() {
    // Built on the first call and kept, so a failed load is not tried again while the program
    // runs.
    static const Gio gio;
    return gio.loaded ? &gio : nullptr;
}

// For strings the caller must free. Text that GIO still owns, such as a content type read from a
// GFileInfo, must not be passed here. Null gives an empty string, and g_free accepts it.
QString Take(const Gio& g, gchar* text) {
    const QString s = text ? QString::fromUtf8(text) : QString();
    g.g_free(text);
    return s;
}

// Declared ahead so that the public overload below can call it.
QString ContentTypeOf(const Gio& g, const QString& path);

}  // namespace

QString ContentTypeOf(const QString& path) {
    const Gio* g = G();
    return g ? ContentTypeOf(*g, path) : QString();
}

namespace {

// An existing file is queried first. If it does not exist, or the query gives no type, the type is
// guessed from the name alone, as no data is passed to the guess.
QString ContentTypeOf(const Gio& g, const QString& path) {
    QString type;
    const QByteArray local = QFile::encodeName(path);
    if (QFileInfo::exists(path)) {
        GFile* file = g.g_file_new_for_path(local.constData());
        if (GFileInfo* info = g.g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                  G_FILE_QUERY_INFO_NONE, nullptr, nullptr)) {
            // The string belongs to info, so it is copied before info is released.
            if (const char* t = g.g_file_info_get_content_type(info)) type = QString::fromUtf8(t);
            g.g_object_unref(info);
        }
        g.g_object_unref(file);
    }
    if (type.isEmpty()) {
        gboolean uncertain = FALSE;
        type = Take(g, g.g_content_type_guess(local.constData(), nullptr, 0, &uncertain));
    }
    // GIO's content types are MIME types on Linux; elsewhere ask for the MIME form.
    if (gchar* mime = g.g_content_type_get_mime_type(type.toUtf8().constData()))
        type = Take(g, mime);
    return type;
}

}  // namespace

// Without GIO, a type or a default application the result stays as constructed. The words also
// stay unset when the command line cannot be split.
DesktopApp DefaultAppForType(const QString& mimeType) {
    DesktopApp app;
    const Gio* g = G();
    if (mimeType.isEmpty() || !g) return app;
    GAppInfo* info = g->g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!info) return app;
    if (const char* line = g->g_app_info_get_commandline(info)) {
        if (std::optional<QStringList> words = ExecLine::Split(QString::fromUtf8(line)))
            app.words = *words;
    }
    // G_IS_DESKTOP_APP_INFO, through the table.
    if (g->g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(info),
                                      g->g_desktop_app_info_get_type())) {
        // A plain cast, since the type was checked just above and GIO's own cast macro would call
        // functions that are not linked.
        auto* desktop = reinterpret_cast<GDesktopAppInfo*>(info);
        app.terminal = g->g_desktop_app_info_get_boolean(desktop, "Terminal");
        // Whole entries are compared: "Office;WordProcessor;" matches, a longer name that merely
        // contains the word does not.
        if (const char* categories = g->g_desktop_app_info_get_categories(desktop))
            app.wordProcessor = QString::fromUtf8(categories)
                                    .split(u';', Qt::SkipEmptyParts)
                                    .contains(QStringLiteral("WordProcessor"));
    }
    g->g_object_unref(info);
    return app;
}

// Puts the path of the program that opens document into buffer and returns a status. A relative
// document is looked up in directory when one is given; buffer's text is written only on Found.
int GioAssociations::FindExecutable(const QString& document, const QString& directory,
                                    QByteArray& buffer) {
    // Grows a short buffer with blanks and leaves a longer one at its size, so the copy below has
    // room.
    if (buffer.size() < kBufferSize) buffer.resize(kBufferSize, ' ');
    const QString path = QDir::isAbsolutePath(document) || directory.isEmpty()
                             ? document
                             : QDir(directory).filePath(document);
    const QFileInfo fi(path);
    // A missing file is told apart by its folder: FileNotFound when the folder exists,
    // PathNotFound when it does not.
    if (!fi.exists()) return QFileInfo(fi.absolutePath()).isDir() ? FileNotFound : PathNotFound;

    const Gio* g = G();
    if (!g) return NoAssociation;
    GAppInfo* info =
        g->g_app_info_get_default_for_type(ContentTypeOf(*g, path).toUtf8().constData(), FALSE);
    if (!info) return NoAssociation;
    QByteArray program;
    if (const char* exe = g->g_app_info_get_executable(info)) {
        // Turns a bare program name into a full path and gives null when nothing executable is
        // found. exe belongs to info, so this must come before info is released.
        if (gchar* found = g->g_find_program_in_path(exe)) {
            program = found;
            g->g_free(found);
        }
    }
    g->g_object_unref(info);
    // An entry whose program cannot be run is no usable association.
    if (program.isEmpty()) return BadFormat;

    // At most kBufferSize bytes are copied. The ending zero is written only when the path is
    // shorter, so a path that fills the buffer has none.
    const int n = static_cast<int>(qMin<qsizetype>(program.size(), kBufferSize));
    std::copy_n(program.constData(), n, buffer.data());
    if (n < kBufferSize) buffer[n] = '\0';
    return Found;
}
