#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// The desktop entry, the AppStream description and the icon, as the desktop's tools and an
// installation see them.
namespace {

const QString kAppId = QStringLiteral("org.varnick.Spindlo");
const QString kSourceDir = QStringLiteral(SPINDLO_SOURCE_DIR "/res/desktop");
const QString kDesktopFile = kSourceDir + QStringLiteral("/org.varnick.Spindlo.desktop");
const QString kMetainfoFile = kSourceDir + QStringLiteral("/org.varnick.Spindlo.metainfo.xml");
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.output = QStringLiteral("did not finish");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// The keys of the [Desktop Entry] group.
QMap<QString, QString> DesktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains('='))
            keys.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return keys;
}

// Element texts and attributes of the metainfo file that name things: "id", "launchable",
// "binary", "release@version".
QMap<QString, QString> MetainfoNames(const QString& path) {
    QMap<QString, QString> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        const QString element = xml.name().toString();
        if (element == QLatin1String("release")) {
            names.insert(QStringLiteral("release@version"),
                         xml.attributes().value(QLatin1String("version")).toString());
        } else if (element == QLatin1String("id") || element == QLatin1String("launchable") ||
                   element == QLatin1String("binary")) {
            names.insert(element, xml.readElementText().trimmed());
        }
    }
    return names;
}

TEST(DesktopFiles, TheDesktopsValidatorsAcceptThem) {
    struct Case {
        const char* tool;
        QStringList arguments;
    };
    const Case cases[] = {
        {"desktop-file-validate", {kDesktopFile}},
        {"appstreamcli", {QStringLiteral("validate"), QStringLiteral("--no-net"), kMetainfoFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(c.tool));
        if (program.isEmpty()) {
            ADD_FAILURE() << c.tool << " is not installed (scripts/install-deps.sh)";
            continue;
        }
        const ToolRun run = RunTool(program, c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    }
}

// The names that tie the files together, and what installing the entry must not do.
TEST(DesktopFiles, TheFilesAgreeOnTheProgram) {
    const QMap<QString, QString> entry = DesktopEntry(kDesktopFile);
    ASSERT_FALSE(entry.isEmpty()) << kDesktopFile.toStdString();
    EXPECT_EQ(entry.value("Name"), "Spindlo");
    EXPECT_EQ(entry.value("Exec").section(' ', 0, 0), "zavivozo");
    EXPECT_EQ(entry.value("Icon"), kAppId);
    // Listing the audio-disc type would make the player a handler for inserted discs while
    // the user has it switched off; the settings register a separate entry when asked to.
    EXPECT_FALSE(entry.contains("MimeType")) << entry.value("MimeType").toStdString();

    const QMap<QString, QString> names = MetainfoNames(kMetainfoFile);
    EXPECT_EQ(names.value("id"), kAppId);
    EXPECT_EQ(names.value("launchable"), QFileInfo(kDesktopFile).fileName());
    EXPECT_EQ(names.value("binary"), "zavivozo");
    EXPECT_EQ(names.value("release@version"), QStringLiteral(SPINDLO_VERSION));
}

TEST(DesktopFiles, InstallPutsEverythingInItsStandardPlace) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const ToolRun install =
        RunTool(QStringLiteral(SPINDLO_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(SPINDLO_BINARY_DIR),
                 QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QDir root(prefix.path());
    const QFileInfo program(root.filePath("bin/zavivozo"));
    EXPECT_TRUE(program.isFile() && program.isExecutable()) << "bin/zavivozo";
    for (const char* file : {"share/applications/org.varnick.Spindlo.desktop",
                             "share/metainfo/org.varnick.Spindlo.metainfo.xml"})
        EXPECT_TRUE(QFileInfo(root.filePath(QString::fromLatin1(file))).isFile()) << file;
    for (const int size : kIconSizes) {
        const QString file =
            QStringLiteral("share/icons/hicolor/%1x%1/apps/org.varnick.Spindlo.png").arg(size);
        const QImage icon(root.filePath(file));
        EXPECT_EQ(icon.size(), QSize(size, size)) << file.toStdString();
        EXPECT_TRUE(icon.hasAlphaChannel()) << file.toStdString();
    }
    // The help pages, once there are any, go where the panel looks for them.
    if (QFileInfo::exists(QStringLiteral(SPINDLO_SOURCE_DIR "/res/help/index.html"))) {
        EXPECT_TRUE(QFileInfo(root.filePath("share/spindlo/help/index.html")).isFile());
    }
}

} // namespace
