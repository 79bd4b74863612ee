#pragma once
// A KML document being written element by element. Every text and attribute
// value is escaped by the XML writer underneath, so names typed by the user
// ("<&>") cannot break the document, and a character XML 1.0 cannot hold (a
// control character, NUL, a byte that is not UTF-8) is written as U+FFFD.
// The XML library stays out of this header.

#include <memory>
#include <optional>
#include <string>

class KMLWriter {
  public:
    // Begins the document: the XML declaration (version "1.0", UTF-8), the
    // `kml` root in the KML 2.2 namespace and the `Document` element.
    KMLWriter();
    ~KMLWriter();
    KMLWriter(const KMLWriter&) = delete;
    KMLWriter& operator=(const KMLWriter&) = delete;

    void startElement(const std::string& name);
    // An attribute of the element just started.
    void writeAttribute(const std::string& name, const std::string& value);
    // A whole element holding one text.
    void writeElement(const std::string& name, const std::string& text);
    void endElement();

    // Closes every open element and answers the document text; nothing when
    // any step of the writing failed. The writer takes no more elements
    // afterwards.
    [[nodiscard]] std::optional<std::string> finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
