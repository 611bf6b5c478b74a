/*
 * Serves a page and a folder of short sound files from a local operator and checks that a web view
 * really plays each format it tells the page it can. Setup registers the page and the files with
 * the operator and loads the page once. The tests then share that one page and its window.results
 * object. Each test starts an asynchronous script, polls for its entry as JSON text, and judges
 * what came back. Results stay in the page from one test to the next, so each wait needs a key
 * that no earlier test has filled.
 */
#include "browser/clientprofile.h"
#include "browser/webpage.h"
#include "browser/webview.h"
#include "deadlines.h"
#include "demooperator.h"
#include "operatorfixture.h"
#include "webtest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebEngineSettings>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each format by <audio> and by Web Audio, with what the page is told of it;
// the results land in window.results[file] as each one ends.
const char MediaPage[] = R"(<!DOCTYPE html><meta charset="utf-8"><title>media</title><script>
window.results = {};
const context = new AudioContext();
function byElement(file) {
    return new Promise(resolve => {
        const audio = new Audio();
        audio.onended = () => resolve(audio.currentTime > 0.4 ? 'played' : 'ended at ' + audio.currentTime);
        audio.onerror = () => resolve('error ' + audio.error.code + ': ' + audio.error.message);
        audio.src = file;
        audio.play().catch(e => resolve('play refused: ' + e.name));
    });
}
async function byWebAudio(file) {
    try {
        const buffer = await context.decodeAudioData(await (await fetch(file)).arrayBuffer());
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        await new Promise(resolve => { source.onended = resolve; source.start(); });
        return buffer.duration > 0.4 ? 'played' : 'decoded ' + buffer.duration + ' s';
    } catch (e) {
        return 'error: ' + e;
    }
}
// As a game's sound loader does: the first format the page is told it may play.
window.loadLikeAGame = async function (formats) {
    const chosen = formats.find(([file, type]) => new Audio().canPlayType(type) !== '');
    window.results.game = chosen ? {chosen: chosen[0], element: await byElement(chosen[0])} : {chosen: 'none'};
};
// A page's own script may use any name, the client's among them.
const REFUSED_MEDIA = 'the page\'s own';
window.check = async function (file, type) {
    const told = new Audio().canPlayType(type);
    const source = window.MediaSource ? MediaSource.isTypeSupported(type) : false;
    const element = await byElement(file);
    const webAudio = await byWebAudio(file);
    window.results[file] = {told, source, element, webAudio};
};
</script>)";

// `text` as a JavaScript string literal.
QString literal(const QString &text)
{
    // A JSON document holds an array here, so the string is wrapped in one and the two brackets
    // are cut off again: tone.mp3 becomes ["tone.mp3"] and then "tone.mp3" with its quotes. The
    // JSON writer escapes the quotes inside a type such as audio/ogg; codecs="vorbis", which would
    // otherwise end the script's string early.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

class TestMedia : public QObject, public OperatorFixture
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. The tests reach the loaded page through it, so
    // none of them may navigate it away.
    std::unique_ptr<WebView> m_view;

private slots:
    void initTestCase()
    {
        // QVERIFY returns from the function on failure, so m_operator is not used below unless the
        // start succeeded.
        QVERIFY(startOperator());
        m_operator->addPage(u"/media/index.html"_s, "text/html", MediaPage);
        // The empty literals on both sides join with the macro's string, giving it the u prefix
        // and the _s suffix.
        const QDir folder(u"" MEDIA_DIR ""_s);
        const QStringList files = folder.entryList({u"*.ogg"_s, u"*.opus"_s, u"*.webm"_s, u"*.mp3"_s,
                                                    u"*.m4a"_s, u"*.wav"_s}, QDir::Files);
        // The rows of formats_data name 12 different files, vorbis-long.ogg twice. A file added to
        // or removed from the folder has to be matched here and in those rows.
        QVERIFY2(files.size() == 12, qPrintable(u"the sound files: "_s + files.join(u", "_s)));
        for (const QString &name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Stored beside index.html, so the page's scripts can ask for a file by its bare name.
            // The content type names no sound format, so the server's answer gives no hint of it.
            m_operator->addPage(u"/media/"_s + name, "application/octet-stream", file.readAll());
        }
        m_view = std::make_unique<WebView>(*m_profile);
        // No player clicks here to let the sound start.
        m_view->webPage()->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        m_view->resize(300, 200);
        m_view->show();
        // The spy has to exist before navigate is called, or an early loadFinished could be
        // missed.
        QSignalSpy loaded(m_view->webPage(), &QWebEnginePage::loadFinished);
        m_view->webPage()->navigate(m_operator->url(u"/media/index.html"_s).toString());
        QVERIFY2(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, Deadline::PageLoad), "the media page never loaded");
        // The signal's argument tells whether the load succeeded; its arrival alone also covers a
        // failed one.
        QVERIFY(loaded.constFirst().constFirst().toBool());
    }

    void cleanupTestCase()
    {
        // The view goes before the operator that its page loads from is stopped.
        m_view.reset();
        stopOperator();
    }

    // Offered Ogg Vorbis first and MP3 second, a game plays sound.
    void gameLoaderPlaysItsChoice()
    {
        WebPage *page = m_view->webPage();
        // This only starts the async function and does not wait for it. The main world is needed
        // because the page's own script defined loadLikeAGame there.
        page->runJavaScript(uR"(loadLikeAGame([['vorbis-long.ogg', 'audio/ogg; codecs="vorbis"'],
                                                ['tone.mp3', 'audio/mpeg']]);)"_s,
                            QWebEngineScript::MainWorld);
        QVariant result;
        const bool ended = QTest::qWaitFor([&] {
            // While the entry is missing, "|| null" turns undefined into null, so the poll reads
            // the text "null" until the loader has stored its object.
            result = evaluate(page, u"JSON.stringify(window.results.game || null)"_s, QWebEngineScript::MainWorld);
            return result.toString() != u"null"_s;
        }, Deadline::PageLoad);
        QVERIFY2(ended, qPrintable(u"the loader gave no result: "_s + result.toString()));
        const QJsonObject seen = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        qInfo("the loader chose %s: %s", qPrintable(seen[u"chosen"_s].toString()),
              qPrintable(seen[u"element"_s].toString()));
        // If the page was told it can play neither format, the object has no element entry. That
        // reads as an empty string and fails here too.
        QCOMPARE(seen[u"element"_s].toString(), u"played"_s);
    }

    // Whatever the page is told may play ("probably", "maybe") plays, by the
    // element; a format the engine cannot play is told "" so that a game's
    // sound loader takes its next one.
    void formats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        const QString vorbis = uR"(audio/ogg; codecs="vorbis")"_s;
        const QString opus = uR"(audio/ogg; codecs="opus")"_s;
        QTest::newRow("Ogg Vorbis, one page") << u"vorbis-short.ogg"_s << vorbis;
        QTest::newRow("Ogg Vorbis, 1 s") << u"vorbis-1s.ogg"_s << vorbis;
        QTest::newRow("Ogg Vorbis, several pages (ffmpeg)") << u"vorbis-long.ogg"_s << vorbis;
        QTest::newRow("Ogg Vorbis, several pages (sox)") << u"vorbis-long-sox.ogg"_s << vorbis;
        // The same file as the "several pages (ffmpeg)" row, asked about under a type that leaves
        // the codec out.
        QTest::newRow("Ogg, no codec named") << u"vorbis-long.ogg"_s << u"audio/ogg"_s;
        QTest::newRow("Ogg Opus, one page") << u"opus-short.opus"_s << opus;
        QTest::newRow("Ogg Opus, several pages") << u"opus-long.opus"_s << opus;
        QTest::newRow("WebM Vorbis, short") << u"vorbis-short.webm"_s << uR"(audio/webm; codecs="vorbis")"_s;
        QTest::newRow("WebM Vorbis, long") << u"vorbis-long.webm"_s << uR"(audio/webm; codecs="vorbis")"_s;
        QTest::newRow("WebM Opus") << u"opus.webm"_s << uR"(audio/webm; codecs="opus")"_s;
        QTest::newRow("MP3") << u"tone.mp3"_s << u"audio/mpeg"_s;
        QTest::newRow("AAC") << u"tone.m4a"_s << uR"(audio/mp4; codecs="mp4a.40.2")"_s;
        QTest::newRow("WAV") << u"tone.wav"_s << u"audio/wav"_s;
    }

    void formats()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        WebPage *page = m_view->webPage();
        // The row's name, not the file, is the key to wait on. Two rows use vorbis-long.ogg, and
        // the second would at once find the first one's result under the file's name.
        const QString key = QString::fromLatin1(QTest::currentDataTag());
        // The copy to the row's key happens only after check has finished, so a result found there
        // is complete and belongs to this row. The three-argument arg() fills all places in one
        // pass, so a percent sign in a value is not taken for a place.
        page->runJavaScript(u"check(%1, %2).then(() => { window.results[%3] = window.results[%1]; });"_s
                                .arg(literal(file), literal(type), literal(key)),
                            QWebEngineScript::MainWorld);
        QVariant result;
        const bool ended = QTest::qWaitFor([&] {
            result = evaluate(page, u"JSON.stringify(window.results[%1] || null)"_s.arg(literal(key)),
                              QWebEngineScript::MainWorld);
            return result.toString() != u"null"_s;
        }, Deadline::PageLoad);
        QVERIFY2(ended, qPrintable(u"no result for %1: %2"_s.arg(file, result.toString())));
        const QJsonObject seen = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        qInfo("%s: told \"%s\", MediaSource %s; <audio>: %s; Web Audio: %s", QTest::currentDataTag(),
              qPrintable(seen[u"told"_s].toString()), seen[u"source"_s].toBool() ? "yes" : "no",
              qPrintable(seen[u"element"_s].toString()), qPrintable(seen[u"webAudio"_s].toString()));
        // canPlayType answers with an empty string for a type it rules out, so any other text
        // counts as a claim.
        const bool claimed = !seen[u"told"_s].toString().isEmpty();
        // Only a claim can fail: "maybe" with "ended at 0.2" fails, while an empty answer passes
        // whatever the element did. The MediaSource and Web Audio results are logged above but
        // decide nothing.
        QVERIFY2(!claimed || seen[u"element"_s].toString() == u"played"_s,
                 qPrintable(u"told \"%1\" but <audio> gave %2"_s.arg(seen[u"told"_s].toString(),
                                                                     seen[u"element"_s].toString())));
    }
};

QUELVARD_WEBTEST_MAIN(TestMedia)
#include "tst_media.moc"
