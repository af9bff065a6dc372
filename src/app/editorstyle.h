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
/// - a tool bar's background is drawn in short bands along its length (drawInBands), which keeps
///   its lines off Qt's painting threads.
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
/// no translucent line that draw draws along rect reaches the raster painter with more than
/// kPaintBand spans at once (a fill still has a span per row across). Qt 6's raster painter
/// hands a blend of 96 spans or more to its thread pool and waits for it, and a translucent
/// line is one span per pixel, so that the lines along a tool bar as wide as a window went to
/// the pool dozens of times, each a few microseconds of work behind waking the pool's threads.
/// Clipping changes no pixel of what draw paints within rect. draw runs once, unclipped, on a
/// painter other than the raster one (a PDF, a picture), and where the painter's transform is
/// other than a move by whole pixels at scale 1 or an even scale: at odd scales a pen's edges
/// fall on half pixels, which Qt draws differently under a clip.
void drawInBands(QPainter& painter, const QRect& rect, Qt::Orientation along,
                 const std::function<void()>& draw);

/// The longest band drawInBands draws, in device pixels: below the 96 spans at which the raster
/// painter turns to its threads.
inline constexpr int kPaintBand = 64;

/// Puts an EditorStyle over the application's style when that is Fusion or Windows, Qt's own
/// styles, whose extension arrows are the pictures it reads; any other style keeps its own.
void useEditorStyle();

} // namespace korvel
