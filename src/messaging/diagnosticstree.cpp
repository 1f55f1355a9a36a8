/*
 * Writes and reads the flat diagnostics text and turns it into a report. addNode() appends one
 * line per node to m_text, parse() splits such a text back into nodes, and
 * renderDiagnosticsReport() parses a text and indents each node by its path depth.
 */
#include "messaging/diagnosticstree.h"

namespace ScObjects {

void DiagnosticsTree::addNode(const SoString &path, NodeKind kind, QByteArrayView label, QByteArrayView value)
{
    // Only one trailing line feed is dropped; any line feed before it is escaped like the others.
    if (value.endsWith('\n'))
        value.chop(1);
    // addNode("/a/b", Leaf, "x", "1\n2\n") writes "/a/b;0;x;1" followed by a backslash, "n", "2;"
    // and a line feed.
    m_text.append(path).append(';').append(kind == Branch ? '1' : '0').append(';').append(label).append(';');
    for (const char ch : value) {
        if (ch == '\n')
            m_text.append("\\n");
        else
            m_text.append(ch);
    }
    m_text.append(";\n");
}

QList<DiagnosticsNode> DiagnosticsTree::parse(QByteArrayView text)
{
    QList<DiagnosticsNode> nodes;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype lineEnd = text.indexOf('\n', pos);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QByteArrayView line = text.sliced(pos, lineEnd - pos);
        // A last line without a line feed is still read, because lineEnd then equals the text's
        // size.
        pos = lineEnd + 1;
        // The four fields, each ended by a separator; what follows the
        // fourth is not part of the node.
        QByteArrayView fields[4];
        qsizetype start = 0;
        for (QByteArrayView &field : fields) {
            const qsizetype separator = line.indexOf(';', start);
            // The first line that lacks a separator ends parsing, and the nodes read before it are
            // returned; an empty line stops parsing this way too.
            if (separator < 0)
                return nodes;
            field = line.sliced(start, separator - start);
            start = separator + 1;
        }
        // Only the flag "1" marks a node with children; any other flag reads as a leaf.
        nodes.append(DiagnosticsNode{fields[0].toByteArray(), fields[1] == "1", fields[2].toByteArray(),
                                     fields[3].toByteArray()});
    }
    return nodes;
}

SoString renderDiagnosticsReport(QByteArrayView flatText)
{
    static const QByteArrayView rule = "----------------------\n";
    SoString report = "Confluo Diagnostics\n";
    report.append(rule);
    for (const DiagnosticsNode &node : DiagnosticsTree::parse(flatText)) {
        // "/a" has depth 0 and "/a/b" has depth 1; a path with no slash also gets 0.
        const qsizetype depth = qMax<qsizetype>(0, node.path.count('/') - 1);
        report.append(QByteArray(depth, '\t'));
        report.append(node.label);
        // A node with children shows ": " even when its value is empty.
        if (node.hasChildren)
            report.append(": ").append(node.value);
        else if (!node.value.isEmpty())
            report.append(" = ").append(node.value);
        report.append('\n');
    }
    report.append(rule);
    return report;
}

} // namespace ScObjects
