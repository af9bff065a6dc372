#include "app/editorstyle.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPaintEngine>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace korvel {

namespace {

/// Every size of one of the arrows Qt's built-in styles give a tool bar's extension button
/// (name-8.png, name-16.png, ...), as this Qt holds them; null when it holds none or one cannot
/// be read, so that the base style's arrow is used instead.
[[nodiscard]] QIcon builtInArrow(const QString& name) {
    const QDir folder(QStringLiteral(":/qt-project.org/styles/commonstyle/images"));
    const QRegularExpression sized(QStringLiteral("^%1-(\\d+)\\.png$").arg(name));
    std::vector<std::pair<int, QString>> found;
    for (const QString& file : folder.entryList({name + QStringLiteral("-*.png")}, QDir::Files)) {
        if (const QRegularExpressionMatch match = sized.match(file); match.hasMatch()) {
            found.emplace_back(match.captured(1).toInt(), folder.filePath(file));
        }
    }
    std::sort(found.begin(), found.end());
    QStringList files;
    for (const auto& [size, file] : found) {
        files << file;
    }
    QIcon icon = pngIcon(files);
    return icon.availableSizes().size() == files.size() ? icon : QIcon();
}

} // namespace

QIcon pngIcon(const QStringList& files) {
    QIcon icon;
    for (const QString& file : files) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

void drawInBands(QPainter& painter, const QRect& rect, Qt::Orientation along,
                 const std::function<void()>& draw) {
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const bool cleanScale = scale == 1 || (scale >= 2 && std::fmod(scale, 2) == 0);
    const bool banded = engine != nullptr && engine->type() == QPaintEngine::Raster &&
                        device.type() <= QTransform::TxScale && scale == device.m22() &&
                        cleanScale && device.dx() == std::floor(device.dx()) &&
                        device.dy() == std::floor(device.dy());
    const int band = banded ? std::max(1, kPaintBand / static_cast<int>(scale)) : 0;
    const int length = along == Qt::Horizontal ? rect.width() : rect.height();
    if (band == 0 || length <= band) {
        draw();
        return;
    }
    const Qt::ClipOperation clip = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    for (int start = 0; start < length; start += band) {
        const int size = std::min(band, length - start);
        painter.save();
        painter.setClipRect(along == Qt::Horizontal
                                ? QRect(rect.x() + start, rect.y(), size, rect.height())
                                : QRect(rect.x(), rect.y() + start, rect.width(), size),
                            clip);
        draw();
        painter.restore();
    }
}

EditorStyle::EditorStyle(QStyle* base) : QProxyStyle(base) {}

void EditorStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element != CE_ToolBar || painter == nullptr || option == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const Qt::Orientation along =
        (option->state & State_Horizontal) != 0 ? Qt::Horizontal : Qt::Vertical;
    drawInBands(*painter, option->rect, along,
                [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

QIcon EditorStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                const QWidget* widget) const {
    QIcon arrow;
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        const bool rightToLeft = option != nullptr ? option->direction == Qt::RightToLeft
                                                   : QGuiApplication::isRightToLeft();
        arrow = builtInArrow(rightToLeft ? QStringLiteral("toolbar-ext-h-rtl")
                                         : QStringLiteral("toolbar-ext-h"));
    } else if (icon == SP_ToolBarVerticalExtensionButton) {
        arrow = builtInArrow(QStringLiteral("toolbar-ext-v"));
    }
    return arrow.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : arrow;
}

void useEditorStyle() {
    QStyle* style = QApplication::style();
    if (dynamic_cast<EditorStyle*>(style) != nullptr) {
        return;
    }
    const QString name = style->name().toLower();
    if (name == QLatin1String("fusion") || name == QLatin1String("windows")) {
        QApplication::setStyle(new EditorStyle(style));
    }
}

} // namespace korvel
