/*
 * Sets attributed text into a Pango layout within a width and stores the measured results in
 * TextLayout::Impl, so measuring, outlining and drawing all read the same layout. build() repairs
 * the UTF-8, applies the base font and each span's font and colour, and picks wrapping or
 * ellipsizing from the paragraph style. It then walks the kept lines to collect the logical and
 * ink extents, the clip height and the first baseline, all converted from Pango units to points.
 * showTextLayout draws that layout with cairo, clipping to the kept lines or the width, and
 * outline() replays the same line positions into a Path.
 */
#include "platform/graphics/TextLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/CairoInternal.hpp"

namespace platform {

namespace detail {

// Returns the calling thread's shared context. The font map and context are made on the thread's
// first call and unreffed when the thread ends, context first since it refers to the map.
PangoContext* pangoContext() {
    struct Holder {
        PangoFontMap* map = nullptr;
        PangoContext* context = nullptr;
        Holder() {
            map = pango_cairo_font_map_new();
            context = pango_font_map_create_context(map);
            // Hinting would snap outlines and advances to the pixel grid of
            // one scale; without it a text has one width at every scale.
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            // The context keeps its own copy of the options, so they can be destroyed on the next
            // line.
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
            pango_context_set_round_glyph_positions(context, FALSE);
            // The process locale would otherwise pick fallback fonts.
            pango_context_set_language(context, pango_language_from_string("en"));
            // Paragraphs take left-to-right as their base direction, whatever script the text
            // starts with.
            pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
        }
        ~Holder() {
            g_object_unref(context);
            g_object_unref(map);
        }
    };
    thread_local Holder holder;
    return holder.context;
}

// Returns a new description that the caller must free. Font::weight's integer value is used
// directly as a Pango weight, and the style is always upright. The point size becomes an absolute
// size in Pango units, so 12 gives 12 × 1024 = 12288.
PangoFontDescription* fontDescription(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.familyName().c_str());
    pango_font_description_set_weight(desc,
                                      static_cast<PangoWeight>(static_cast<int>(font.weight())));
    pango_font_description_set_style(desc, PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc, font.pointSize() * PANGO_SCALE);
    return desc;
}

}  // namespace detail

namespace {

// PANGO_SCALE is 1024 Pango units per point; every extent is divided by it.
constexpr double kUnit = PANGO_SCALE;

std::string validUtf8(const std::string& s) {
    // Valid text is returned as is. Otherwise GLib replaces each bad sequence, and spans are then
    // applied to the repaired string.
    if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr))
        return s;
    gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

// Moves a byte index back to the start of the UTF-8 character it falls in.
size_t charStart(const std::string& s, size_t i) {
    i = std::min(i, s.size());
    // Continuation bytes look like 10xxxxxx. In "é" (C3 A9), index 1 steps back to 0. An index at
    // the string's end stays there, and one past it is first clamped to the size.
    while (i > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

guint16 channel16(double v) {
    // Clamps a 0…1 channel, then scales it to 16 bits: 0.5 gives lround(32767.5) = 32768.
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

// Builds one attribute list holding each span's font and colour. The list is returned with a
// reference that the caller releases.
PangoAttrList* attributesOf(const AttributedText& text, const std::string& valid) {
    PangoAttrList* list = pango_attr_list_new();
    for (const AttributedText::Span& span : text.spans()) {
        size_t start = charStart(valid, span.start);
        // Caps the length so that start + length cannot wrap around size_t. For example, start 5
        // with length SIZE_MAX gives an end of SIZE_MAX, which charStart then clamps to the text's
        // size.
        size_t length = std::min(span.length, std::numeric_limits<size_t>::max() - span.start);
        size_t end = charStart(valid, span.start + length);
        // A span is skipped when it is empty or when both of its ends snap into the same
        // character.
        if (end <= start)
            continue;
        // Sets the snapped byte range on the attribute; the list then owns it.
        auto add = [&](PangoAttribute* a) {
            a->start_index = static_cast<guint>(start);
            a->end_index = static_cast<guint>(end);
            pango_attr_list_insert(list, a);
        };
        if (span.font) {
            PangoFontDescription* desc = detail::fontDescription(*span.font);
            // The attribute copies the description, so it is freed right after.
            add(pango_attr_font_desc_new(desc));
            pango_font_description_free(desc);
        }
        if (span.color) {
            const Color& c = *span.color;
            add(pango_attr_foreground_new(channel16(c.red), channel16(c.green), channel16(c.blue)));
            // Pango reads an alpha of 0 as "not set"; 1 is as good as clear.
            add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(c.alpha))));
        }
    }
    return list;
}

// The union of two rects. For ink an empty one (a blank line's) adds
// nothing; a blank line's logical rect still adds its height.
PangoRectangle unite(const PangoRectangle& a, const PangoRectangle& b, bool skipEmpty) {
    if (skipEmpty && (a.width <= 0 || a.height <= 0))
        return b;
    if (skipEmpty && (b.width <= 0 || b.height <= 0))
        return a;
    // Example: {0,0,10,5} united with {2,5,20,5} gives x0 0, y0 0, x1 22, y1 10, so {0,0,22,10}.
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect toPoints(const PangoRectangle& r) {
    // Example: 12288 units become 12 points.
    return Rect(r.x / kUnit, r.y / kUnit, r.width / kUnit, r.height / kUnit);
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
           mode == LineBreakMode::TruncateMiddle;
}

PangoEllipsizeMode ellipsizeOf(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            // The wrapping modes and Clip draw no ellipsis.
            return PANGO_ELLIPSIZE_NONE;
    }
}

double alignmentFactor(TextAlignment a) {
    // Gives the share of the spare width placed before a clipped single line: 0 for left, 0.5 for
    // centre, 1 for right.
    return a == TextAlignment::Center ? 0.5 : a == TextAlignment::Right ? 1.0 : 0.0;
}

// The text must be set before the attributes, because their byte indices refer to `valid`. The
// line count is read only after width, wrap and ellipsize are set, since each of these changes how
// the layout breaks.
void build(TextLayout::Impl& im, const AttributedText& text, double width,
           const ParagraphStyle& style) {
    std::string valid = validUtf8(text.string());
    PangoLayout* layout = pango_layout_new(detail::pangoContext());
    im.layout = layout;
    im.baseColor = text.color();
    // The byte length is passed explicitly, so the text needs no terminating NUL.
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
    PangoFontDescription* desc = detail::fontDescription(text.font());
    // This is the base font for the bytes no span overrides. The layout copies it, so the
    // description is freed next.
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoAttrList* attrs = attributesOf(text, valid);
    // The layout takes its own reference to the list; the unref drops build's reference.
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_alignment(layout, style.alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                       : style.alignment == TextAlignment::Right
                                           ? PANGO_ALIGN_RIGHT
                                           : PANGO_ALIGN_LEFT);

    // Zero, negative, NaN or infinite widths set no width. Lines then break only at line breaks in
    // the text.
    const bool bounded = width > 0 && std::isfinite(width);
    // A negative maximumLines counts as 0, meaning no limit.
    const int limit = std::max(0, style.maximumLines);
    const LineBreakMode mode = style.lineBreakMode;
    bool clipOneLine = false;
    if (bounded) {
        // No width is set, so the paragraph stays on one line. The cut at `width` is made in
        // showTextLayout through clipWidth.
        if (limit == 1 && mode == LineBreakMode::Clip) {
            clipOneLine = true;  // one unwrapped line, cut at the width below
        } else if (limit == 1 && truncates(mode)) {
            // With an ellipsis and no height, each paragraph keeps one line.
            pango_layout_set_width(layout, static_cast<int>(width * kUnit));
            pango_layout_set_ellipsize(layout, ellipsizeOf(mode));
        } else {
            // Reached by every bounded case except a one-line limit with Clip or a truncating
            // mode. All modes except CharWrap break at words, and split a word only when it cannot
            // fit a line by itself.
            pango_layout_set_width(layout, static_cast<int>(width * kUnit));
            pango_layout_set_wrap(
                layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            if (limit > 1 && truncates(mode)) {
                pango_layout_set_ellipsize(layout, ellipsizeOf(mode));
                // A negative height is Pango's count of lines per paragraph, so a limit of 3
                // passes -3.
                pango_layout_set_height(layout, -limit);
            }
        }
    }

    int total = pango_layout_get_line_count(layout);
    // The limit counts lines of the whole layout. With a limit of 2 and 5 lines, 2 are kept and
    // clipsLines is set, so drawing stops at the second line's bottom.
    int kept = limit > 0 ? std::min(limit, total) : total;
    im.lineCount = kept;
    im.clipsLines = kept < total;
    // Both rects stay zero if no line is visited.
    PangoRectangle ink{}, logical{};
    bool any = false;
    int bottom = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    for (int i = 0; i < kept; ++i) {
        PangoRectangle lineInk, lineLogical;
        pango_layout_iter_get_line_extents(it, &lineInk, &lineLogical);
        // The first line seeds both unions. If its ink is empty (a blank line), the next union
        // simply replaces it.
        if (!any) {
            ink = lineInk;
            logical = lineLogical;
            any = true;
        } else {
            ink = unite(ink, lineInk, true);
            logical = unite(logical, lineLogical, false);
        }
        // Ends as the logical bottom of the last kept line, which becomes the clip height for
        // dropped lines.
        bottom = lineLogical.y + lineLogical.height;
        // Stops early if the layout has fewer lines than `kept`.
        if (!pango_layout_iter_next_line(it))
            break;
    }
    pango_layout_iter_free(it);
    im.clipHeight = bottom / kUnit;
    im.logical = toPoints(logical);
    im.ink = toPoints(ink);
    im.baseline = pango_layout_get_baseline(layout) / kUnit;
    if (clipOneLine) {
        double lineWidth = im.logical.width();
        // Example: width 100, a 60-point line, centred, gives an offset of 20. A line wider than
        // `width` has a negative leftover, clamped to 0, so it starts at the left and is cut on
        // the right.
        im.offsetX = std::max(0.0, (width - lineWidth) * alignmentFactor(style.alignment));
        im.clipWidth = width;
        // The band is tall enough that the intersections below cut only horizontally, to 0…width.
        Rect box(0, -1e6, width, 2e6);
        im.logical = im.logical.offsetBy(im.offsetX, 0).intersection(box);
        im.ink = im.ink.offsetBy(im.offsetX, 0).intersection(box);
    }
}

}  // namespace

TextLayout::TextLayout(const AttributedText& text, double width, const ParagraphStyle& style)
    : impl_(std::make_unique<Impl>()) {
    // The Impl exists before build fills it, so impl() never returns a half-made object.
    build(*impl_, text, width, style);
}

TextLayout::TextLayout(const std::string& text, const Font& font, double width,
                       const ParagraphStyle& style)
    : TextLayout(AttributedText(text, font, Color::black()), width, style) {}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Size TextLayout::size() const {
    // Takes only the logical rect's size; its origin is left out.
    return {impl_->logical.width(), impl_->logical.height()};
}

Rect TextLayout::inkBounds() const {
    return impl_->ink;
}

int TextLayout::lineCount() const {
    return impl_->lineCount;
}

double TextLayout::firstBaseline() const {
    return impl_->baseline;
}

int TextLayout::unknownGlyphCount() const {
    // Pango counts over the whole layout, including lines past lineCount.
    return pango_layout_get_unknown_glyphs_count(impl_->layout);
}

// Lines are laid into a throwaway 1×1 surface only so that cairo records their glyph path. The
// same kept lines, offsets and baselines are used as in drawing.
Path TextLayout::outline(Point at) const {
    Path out;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayoutIter* it = pango_layout_get_iter(impl_->layout);
    for (int i = 0; i < impl_->lineCount; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        double baseline = pango_layout_iter_get_baseline(it) / kUnit;
        // A line path begins at the current point on the baseline, so the move goes to the line's
        // logical x (plus the clip offset) and to its baseline.
        cairo_move_to(cr, at.x + impl_->offsetX + logical.x / kUnit, at.y + baseline);
        pango_cairo_layout_line_path(cr, pango_layout_iter_get_line_readonly(it));
        if (!pango_layout_iter_next_line(it))
            break;
    }
    pango_layout_iter_free(it);
    cairo_path_t* path = cairo_copy_path(cr);
    // Each element's header.length counts the header plus its points: 2 for a move or a line, 4
    // for a curve, 1 for a close.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                out.moveTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_LINE_TO:
                out.lineTo({d[1].point.x, d[1].point.y});
                break;
            case CAIRO_PATH_CURVE_TO:
                out.curveTo({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y},
                            {d[3].point.x, d[3].point.y});
                break;
            case CAIRO_PATH_CLOSE_PATH:
                out.close();
                break;
        }
    }
    cairo_path_destroy(path);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

// Draws with the layout box's top-left at (x, y). cairo_save and cairo_restore bound the clip, the
// group and the source so the caller's state is unchanged.
void showTextLayout(cairo_t* cr, const TextLayout& layout, double x, double y, double alpha) {
    const TextLayout::Impl& im = layout.impl();
    if (im.lineCount == 0)
        return;
    cairo_save(cr);
    // A clip is applied only to a cut single line or when lines were dropped; otherwise nothing is
    // clipped.
    if (im.clipWidth > 0 || im.clipsLines) {
        // The box takes the union of ink and logical with one point of slack. Horizontally it is
        // exactly 0…clipWidth for a cut line, and vertically it ends at the last kept line's
        // bottom when lines were dropped. Example: ink minY -2 and clipHeight 30 give a rectangle
        // from y − 3 that is 33 tall.
        Rect ink = im.ink.isEmpty() ? im.logical : im.ink.unionWith(im.logical);
        double left = im.clipWidth > 0 ? 0 : ink.minX() - 1;
        double right = im.clipWidth > 0 ? im.clipWidth : ink.maxX() + 1;
        double bottom = im.clipsLines ? im.clipHeight : ink.maxY() + 1;
        cairo_rectangle(cr, x + left, y + ink.minY() - 1, right - left, bottom - ink.minY() + 1);
        cairo_clip(cr);
    }
    // Per-range colours cannot take the canvas alpha, so translucent text
    // is drawn opaque into a group that is then painted with the alpha.
    if (alpha < 1)
        cairo_push_group(cr);
    const Color& c = im.baseColor;
    // The base colour is used for bytes that no span colours.
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    // pango_cairo_show_layout puts the layout's top-left at the current point.
    cairo_move_to(cr, x + im.offsetX, y);
    pango_cairo_show_layout(cr, im.layout);
    if (alpha < 1) {
        // The drawn group becomes the source, and it is painted once with the canvas alpha.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

Rect textInkRect(const TextLayout& layout, double x, double y) {
    return layout.impl().ink.offsetBy(x, y);
}

Size measureText(const std::string& text, const Font& font) {
    // Width 0 leaves the text unbounded, with the default style.
    return TextLayout(text, font, 0).size();
}

Size measureText(const AttributedText& text, double width, const ParagraphStyle& style) {
    return TextLayout(text, width, style).size();
}

}  // namespace platform
