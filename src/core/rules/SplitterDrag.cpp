/*
 * Parses the follower list and, from the rectangles recorded when the drag began, computes where
 * the splitter, both lists and the followers go for a pointer position. placeAt takes the clamped
 * offset from displacement and applies it to every start rectangle, so the object's state never
 * changes during the drag.
 */
#include "core/rules/SplitterDrag.h"

#include "core/base/NumberText.h"

namespace kv {

QVector<SplitterDrag::Follower> SplitterDrag::parseFollowers(const QString& text) {
    QVector<Follower> out;
    for (const QString& entry : text.split(u',')) {
        const qsizetype colon = entry.indexOf(u':');
        Follower f;
        // An entry without a colon is all name and keeps the default factor 1. An empty entry,
        // such as one from a trailing comma, still becomes a follower with an empty name.
        f.name = colon < 0 ? entry : entry.left(colon);
        if (colon >= 0) {
            const qsizetype next = entry.indexOf(u':', colon + 1);
            // Takes only the text between the first and second colon: "A:0.5:x" gives "0.5".
            const QString factorText = entry.mid(colon + 1, next < 0 ? -1 : next - colon - 1);
            if (!factorText.isEmpty())
                f.factor = leadingNumber(factorText);
        }
        out.append(f);
    }
    return out;
}

SplitterDrag::SplitterDrag(int pointerX, QRect splitter, QRect left, QRect right,
                           QVector<Follower> followers, int minimumWidth)
    : x0(pointerX), splitterStart(splitter), leftStart(left), rightStart(right),
      followerList(std::move(followers)), minimum(minimumWidth) {}

int SplitterDrag::displacement(int pointerX) const {
    // With left width 100, right width 200 and minimum 50, a pointer move of -80 is clamped to d =
    // -50, so the left list keeps 50.
    int d = pointerX - x0;
    if (leftStart.width() + d < minimum)
        d = minimum - leftStart.width();
    // Checked second, so that this limit wins when the two conflict.
    if (rightStart.width() - d < minimum)
        d = rightStart.width() - minimum;
    return d;
}

SplitterDrag::Placement SplitterDrag::placeAt(int pointerX) const {
    const int d = displacement(pointerX);
    Placement p;
    p.left = leftStart;
    p.left.setWidth(leftStart.width() + d);
    p.right =
        QRect(rightStart.left() + d, rightStart.top(), rightStart.width() - d, rightStart.height());
    p.splitter = splitterStart.translated(d, 0);
    for (const Follower& f : followerList)
        p.followerLefts.append({f.name, f.left + int(d * f.factor)});
    return p;
}

} // namespace kv
