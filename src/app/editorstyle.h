#pragma once

#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QStringList>

#include <functional>

namespace korvel {

/// An icon of PNG files, each read as PNG with format detection off; a file that cannot be read
/// is left out. With detection on (the default, and what QIcon::addFile and QPixmap's loading
/// use), Qt 6.4's image reader asks every installed image plugin whether it reads the format
/// before it uses its own PNG reader, even for a .png file or one it is told is PNG, which loads
/// all of the plugins and the libraries they need (about 4 ms).
[[nodiscard]] QIcon pngIcon(const QStringList& files);

/// The style Qt chose, with two changes that leave every pixel as it was:
/// - the tool bar's extension arrows are made by pngIcon from the same built-in pictures Qt's
///   own styles read. Those read them when a tool bar or a menu bar is made, so that the main
///   window would otherwise load every image plugin before it could paint.
/// - a tool bar's background is drawn in short bands along its length (drawInBands).
class EditorStyle : public QProxyStyle {
public:
    /// Draws as base, taking ownership of it.
    explicit EditorStyle(QStyle* base);

    [[nodiscard]] QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

/// Runs draw once per band of rect along its length, the painter clipped to that band, so that
/// none of draw's fills reaches the raster painter with more than kPaintBand rows or translucent
/// pixels at once. Qt 6's raster painter hands a fill of 96 spans or more to its thread pool and
/// waits for it, and a translucent line is one span per pixel: Fusion's three lines along a tool
/// bar as wide as a window went to the pool 42 times, each a few microseconds of work behind tens
/// of microseconds of waking the pool's threads, 0.5 ms for the tool bar against 0.1 ms in
/// bands. Clipping changes no pixel that draw paints, as long as draw keeps to the painter's
/// clip. Where the painter scales by other than a whole number, draw runs once, unclipped.
void drawInBands(QPainter& painter, const QRect& rect, Qt::Orientation along,
                 const std::function<void()>& draw);

/// The longest band drawInBands draws, in device pixels: below the 96 spans at which the raster
/// painter turns to its threads.
inline constexpr int kPaintBand = 64;

/// Puts an EditorStyle over the application's style when that is Fusion or Windows, Qt's own
/// styles, whose extension arrows are the pictures it reads; any other style keeps its own.
void useEditorStyle();

} // namespace korvel
