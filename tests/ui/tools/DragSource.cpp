// A drag source that offers files as a file manager does, for checking drops
// on the real window under a real X server (tests/ui/tools/real-drag.sh):
// a small window at the given place that starts a drag of the files when
// pressed, with their URLs (text/uri-list) and their paths (text/plain), copy,
// move or link allowed. It prints the action the target answered and stays
// five seconds more: as with a file manager, the target fetches the data
// after the drop, from the program that offered it.
//
//   zorvik_drag_source X Y FILE...
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class Source : public QLabel {
public:
    explicit Source(QStringList paths) : paths_(std::move(paths))
    {
        setText(QStringLiteral("%1 files: drag me").arg(paths_.size()));
        setAlignment(Qt::AlignCenter);
        setStyleSheet(QStringLiteral("background: #fde9a9; border: 2px solid #a07000;"));
        setWindowFlag(Qt::FramelessWindowHint);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        QList<QUrl> urls;
        for (const QString& path : paths_)
            urls.append(QUrl::fromLocalFile(path));
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        mime->setText(paths_.join(QLatin1Char('\n')));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction answer =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
        std::printf("drag ended: %s\n", answer == Qt::CopyAction   ? "copy"
                                        : answer == Qt::LinkAction ? "link"
                                        : answer == Qt::MoveAction ? "move"
                                                                   : "refused");
        std::fflush(stdout);
        QTimer::singleShot(5000, qApp, &QApplication::quit);
    }

private:
    QStringList paths_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: zorvik_drag_source X Y FILE...\n");
        return 2;
    }
    Source source(args.mid(3));
    source.setGeometry(args[1].toInt(), args[2].toInt(), 180, 60);
    source.show();
    return QApplication::exec();
}
