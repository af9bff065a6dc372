#include "app/editorstyle.h"
#include "app/umain.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QPainter>
#include <QPicture>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace korvel {
namespace {

/// Whether any of Qt's image-format plugins is loaded into this process.
[[nodiscard]] bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

/// Whether this Qt has any image-format plugin installed to load.
[[nodiscard]] bool imagePluginsInstalled() {
    const QDir folder(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                      QStringLiteral("/imageformats"));
    return !folder.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty();
}

void expectSameIcon(const QIcon& ours, const QIcon& qts, const std::string& what) {
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int size : {5, 8, 10, 16, 20, 24, 32, 64}) {
            EXPECT_EQ(ours.pixmap(QSize(size, size), ratio).toImage(),
                      qts.pixmap(QSize(size, size), ratio).toImage())
                << what << " at " << size << ", ratio " << ratio;
        }
    }
}

// The main window's tool bar takes its extension arrows from the editor's style, which reads
// Qt's own pictures as PNG: showing the window loads none of Qt's image plugins, and the arrows
// are those of Qt's Fusion and Windows styles, pixel for pixel, in either direction.
TEST(EditorStyle, ToolBarArrowsAreQtsOwnAndLoadNoImagePlugin) {
    if (imagePluginLoaded()) {
        GTEST_SKIP() << "an earlier test in this process loaded the image plugins";
    }
    useEditorStyle();
    useEditorStyle();
    const auto* style = dynamic_cast<const EditorStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr) << "over " << QApplication::style()->name().toStdString();
    ASSERT_EQ(dynamic_cast<const EditorStyle*>(style->baseStyle()), nullptr) << "wrapped twice";
    {
        TForm1 window(std::make_unique<ScriptedPrompter>());
        window.resize(200, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto* more = window.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->isVisible()) << "the tool bar does not fit 200 pixels";
        EXPECT_FALSE(more->icon().isNull());
        EXPECT_FALSE(imagePluginLoaded());
    }
    // Qt's own reading of the arrows loads the plugins, so it comes last.
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QStyleOption leftToRight;
    for (const char* name : {"fusion", "windows"}) {
        const std::unique_ptr<QStyle> qt(QStyleFactory::create(QString::fromLatin1(name)));
        ASSERT_NE(qt, nullptr) << name;
        const EditorStyle ours(QStyleFactory::create(QString::fromLatin1(name)));
        for (const QStyle::StandardPixmap arrow : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                                   QStyle::SP_ToolBarVerticalExtensionButton}) {
            const std::string what = std::string(name) + " arrow " + std::to_string(arrow);
            expectSameIcon(ours.standardIcon(arrow, &leftToRight, nullptr),
                           qt->standardIcon(arrow, &leftToRight, nullptr), what + ", ltr");
            expectSameIcon(ours.standardIcon(arrow, &rightToLeft, nullptr),
                           qt->standardIcon(arrow, &rightToLeft, nullptr), what + ", rtl");
            // Without an option, the direction is the application's (the menu bar's button).
            for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
                QGuiApplication::setLayoutDirection(direction);
                expectSameIcon(ours.standardIcon(arrow, nullptr, nullptr),
                               qt->standardIcon(arrow, nullptr, nullptr),
                               what + ", application " + std::to_string(direction));
            }
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        }
        // Every other icon is the base style's.
        expectSameIcon(ours.standardIcon(QStyle::SP_DialogOkButton, nullptr, nullptr),
                       qt->standardIcon(QStyle::SP_DialogOkButton, nullptr, nullptr),
                       std::string(name) + " OK button");
    }
    if (imagePluginsInstalled()) {
        EXPECT_TRUE(imagePluginLoaded()) << "the check above could not have seen a plugin";
    }
}

// drawInBands clips each run of draw to one band of at most kPaintBand device pixels along the
// rectangle, the bands together covering it once; at an odd or fractional scale, or on a painter
// that records rather than draws, it draws once, as the painter stands.
TEST(EditorStyle, BandsCoverTheRectangleInShortPiecesOfWholePixels) {
    struct Case {
        qreal ratio;
        Qt::Orientation along;
        QRect rect;
        int bands;
    };
    for (const Case& test : {Case{1, Qt::Horizontal, QRect(3, 2, 889, 30), 14},
                             Case{1, Qt::Vertical, QRect(0, 0, 24, 64), 1},
                             Case{1, Qt::Vertical, QRect(0, 5, 24, 65), 2},
                             Case{2, Qt::Horizontal, QRect(0, 0, 100, 10), 4},
                             Case{3, Qt::Horizontal, QRect(0, 0, 400, 10), 1},
                             Case{1.5, Qt::Horizontal, QRect(0, 0, 400, 10), 1}}) {
        QImage image(1000, 1000, QImage::Format_RGB32);
        image.setDevicePixelRatio(test.ratio);
        QPainter painter(&image);
        QRegion covered;
        int runs = 0;
        drawInBands(painter, test.rect, test.along, [&] {
            ++runs;
            const QRect band =
                painter.hasClipping() ? painter.clipBoundingRect().toRect() : test.rect;
            const int length = test.along == Qt::Horizontal ? band.width() : band.height();
            if (test.bands > 1) {
                EXPECT_LE(length * test.ratio, kPaintBand);
            }
            EXPECT_FALSE(covered.intersects(band)) << "bands overlap";
            covered += band;
        });
        EXPECT_EQ(runs, test.bands) << test.rect.width() << "x" << test.rect.height();
        EXPECT_EQ(covered, QRegion(test.rect));
    }
    QPicture picture;
    QPainter recorder(&picture);
    int runs = 0;
    drawInBands(recorder, QRect(0, 0, 889, 30), Qt::Horizontal, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

// A main window's tool bar, drawn in bands, is the base style's own pixel for pixel: for Fusion
// and Windows, each side of the window and place in a row of tool bars, lengths around and far
// past a band, at device pixel ratios 1 to 4, also on a painter already moved and clipped.
TEST(EditorStyle, ToolBarBackgroundIsTheBaseStylesPixelForPixel) {
    // Both styles draw the background only for a tool bar of a main window.
    QMainWindow window;
    const auto* bar = new QToolBar(&window);
    const auto render = [bar](const QStyle& style, const QStyleOptionToolBar& option, qreal ratio,
                              bool movedAndClipped) {
        QImage image((option.rect.size() + QSize(8, 8)) * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(QColor(200, 180, 160));
        QPainter painter(&image);
        if (movedAndClipped) {
            painter.translate(3, 2);
            painter.setClipRect(QRect(5, 1, option.rect.width() / 2, option.rect.height()));
        }
        style.drawControl(QStyle::CE_ToolBar, &option, &painter, bar);
        painter.end();
        return image;
    };
    const std::array places{QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle,
                            QStyleOptionToolBar::End, QStyleOptionToolBar::OnlyOne};
    for (const char* name : {"fusion", "windows"}) {
        const std::unique_ptr<QStyle> qt(QStyleFactory::create(QString::fromLatin1(name)));
        ASSERT_NE(qt, nullptr) << name;
        const EditorStyle ours(QStyleFactory::create(QString::fromLatin1(name)));
        QStyleOptionToolBar plain;
        plain.palette = qt->standardPalette();
        plain.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        plain.toolBarArea = Qt::TopToolBarArea;
        plain.rect = QRect(0, 0, 889, 30);
        QImage untouched(plain.rect.size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
        untouched.fill(QColor(200, 180, 160));
        ASSERT_NE(render(*qt, plain, 1, false), untouched) << name << " draws no tool bar";
        for (const Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                           Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
            const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
            for (std::size_t place = 0; place < places.size(); ++place) {
                for (const int length : {1, 63, 65, 129, 889, 1920}) {
                    QStyleOptionToolBar option = plain;
                    option.toolBarArea = area;
                    option.positionOfLine = places[place];
                    option.positionWithinLine = places[(place + 1) % places.size()];
                    option.state = QStyle::State_Enabled;
                    if (horizontal) {
                        option.state |= QStyle::State_Horizontal;
                    }
                    option.rect = horizontal ? QRect(0, 0, length, 30) : QRect(0, 0, 30, length);
                    for (const qreal ratio : {1.0, 2.0, 3.0, 4.0}) {
                        for (const bool movedAndClipped : {false, true}) {
                            ASSERT_EQ(render(ours, option, ratio, movedAndClipped),
                                      render(*qt, option, ratio, movedAndClipped))
                                << name << ", area " << area << ", place " << place << ", length "
                                << length << ", ratio " << ratio
                                << (movedAndClipped ? ", moved and clipped" : "");
                        }
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace korvel
