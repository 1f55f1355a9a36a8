#!/usr/bin/python3
"""Meets the launcher over AT-SPI as a screen reader would.

Usage: atspi_probe.py PID
Finds the application of process PID, its push button named EDIT and the
path up to the application, presses the button through its action, and
listens meanwhile for the description changes that carry the launch status.
Prints one JSON document on standard output.
"""
import json
import sys
import time

import pyatspi
from gi.repository import GLib


def find_application(pid, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def find(node, role, name, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.getRole() == role and node.name == name:
            return node
        for child in node:
            found = find(child, role, name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def describe(node):
    states = node.getState()
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    action = node.queryAction()
    path = []
    parent = node.parent
    while parent is not None and len(path) < 40:
        path.append(parent.getRoleName())
        if parent.getRole() == pyatspi.ROLE_APPLICATION:
            break
        parent = parent.parent
    return {
        "role": node.getRoleName(),
        "name": node.name,
        "description": node.description,
        "states": sorted(pyatspi.stateToString(s) for s in states.getStates()),
        "extents": [extents.x, extents.y, extents.width, extents.height],
        "actions": [action.getName(i) for i in range(action.nActions)],
        "path": path,
    }


def main():
    pid = int(sys.argv[1])
    report = {"found": False}
    app = find_application(pid, 30)
    if app is None:
        print(json.dumps(report))
        return
    report["application"] = app.name
    button = None
    deadline = time.time() + 20
    while button is None and time.time() < deadline:
        button = find(app, pyatspi.ROLE_PUSH_BUTTON, "EDIT")
        if button is None:
            time.sleep(0.3)
    if button is None:
        print(json.dumps(report))
        return
    report["found"] = True
    report["edit"] = describe(button)

    descriptions = []

    def heard(event):
        try:
            if event.source.name == "EDIT":
                descriptions.append(event.source.description)
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-description")
    action = button.queryAction()
    press = [i for i in range(action.nActions) if action.getName(i) == "Press"]

    def press_once():
        if press:
            action.doAction(press[0])
        return False  # once

    GLib.timeout_add(300, press_once)
    GLib.timeout_add(6000, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    report["pressed"] = bool(press)
    report["heard"] = descriptions
    print(json.dumps(report))


main()
