// The flat text of a diagnostics tree, as another process answers it: the
// nodes read from it, written again, read as the same nodes, and the report
// for people has one line per node.

#include "common/fuzzsupport.h"

#include "messaging/diagnosticstree.h"

using namespace ScObjects;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text = Fuzz::bytes(data, size);
    const QList<DiagnosticsNode> nodes = DiagnosticsTree::parse(text);

    DiagnosticsTree written;
    for (const DiagnosticsNode &node : nodes)
        written.addNode(node.path, node.hasChildren ? DiagnosticsTree::Branch : DiagnosticsTree::Leaf, node.label,
                        node.value);
    FUZZ_CHECK(DiagnosticsTree::parse(written.text()) == nodes);

    // A title, a rule, the nodes and the rule again.
    const SoString report = renderDiagnosticsReport(text);
    FUZZ_CHECK(report.count('\n') == nodes.size() + 3);
    return 0;
}
