#pragma once

#include "messaging/sostring.h"

#include <QList>

namespace ScObjects {

// One node of the diagnostics tree.
struct DiagnosticsNode
{
    SoString path; // from the root, segments separated by "/"
    bool hasChildren = false;
    SoString label;
    SoString value;

    friend bool operator==(const DiagnosticsNode &, const DiagnosticsNode &) = default;
};

// The state of the messaging library as a flat tree, one node per line:
// path ";" flag ";" label ";" value ";" line feed, where the flag is "1" for
// a node with children and "0" for a leaf. Nodes come in document order,
// each parent before its children.
class DiagnosticsTree
{
public:
    // Appends a node. A trailing line feed of the value is dropped and the
    // line feeds inside it are written as "\n", so that every node stays one
    // line; other bytes are written as they are (a semicolon in a value cuts
    // it short when the text is read back).
    enum NodeKind { Leaf, Branch };
    void addNode(const SoString &path, NodeKind kind, QByteArrayView label, QByteArrayView value);

    const SoString &text() const { return m_text; }

    // The nodes of a flat text, up to the first line that lacks one of its
    // four separators.
    static QList<DiagnosticsNode> parse(QByteArrayView text);

private:
    SoString m_text;
};

// The flat tree as a report for people: a title and a rule, one line per
// node indented by one tab per level, and the rule again. A leaf reads
// "label = value" ("label" alone when the value is empty), a node with
// children "label: value".
SoString renderDiagnosticsReport(QByteArrayView flatText);

} // namespace ScObjects
