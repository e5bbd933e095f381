"""The application as a screen reader meets it: its accessibility tree over AT-SPI, on the session bus
of the run (scripts/with-display.sh gives each run one of its own)."""

import time

import dbus
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def switch_on():
    """What a screen reader does as it starts: the desktop's accessibility on, so that applications
    started from now on put their trees on the accessibility bus."""
    bus = dbus.SessionBus()
    status = dbus.Interface(bus.get_object("org.a11y.Bus", "/org/a11y/bus"), "org.freedesktop.DBus.Properties")
    status.Set("org.a11y.Status", "IsEnabled", dbus.Boolean(True))
    status.Set("org.a11y.Status", "ScreenReaderEnabled", dbus.Boolean(True))


def application(pid):
    """The process's application node on the desktop, or None while it has none."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(i)
        try:
            if child is not None and child.get_process_id() == pid:
                return child
        except GLib.Error:
            continue
    return None


def role(node):
    # AT-SPI 2.46 (Debian 12) says "push button" where later ones say "button".
    name = node.get_role_name()
    return "button" if name == "push button" else name


def name(node):
    return node.get_name() or ""


def children(node):
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found.append(child)
    return found


def descendants(node, depth=60):
    """Every node under node, depth first; a node that went meanwhile is left out."""
    found = []
    try:
        for child in children(node):
            found.append(child)
            if depth > 0:
                found += descendants(child, depth - 1)
    except GLib.Error:
        pass
    return found


def find(node, role_name, name_text=None):
    """The first node under node of this role (and name), or None."""
    for child in descendants(node):
        try:
            if role(child) == role_name and (name_text is None or name(child) == name_text):
                return child
        except GLib.Error:
            continue
    return None


def has_state(node, state):
    return node.get_state_set().contains(state)


def focused(node):
    """The node under node that has the keyboard focus, or None."""
    for child in descendants(node):
        try:
            if has_state(child, Atspi.StateType.FOCUSED):
                return child
        except GLib.Error:
            continue
    return None


def text_of(node):
    """All of a node's text, as its Text interface gives it."""
    text = node.get_text_iface()
    # Called through the interface: later PyGObject takes text.get_text for another method.
    return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text)) if text else ""


def extents(node):
    """Where the node is on the screen: (x, y, width, height)."""
    rect = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


def focus(node):
    """Moves the keyboard focus to the node, as a screen reader does before the user presses a key
    there (Qt 6.4's page offers no other action)."""
    if not node.get_component_iface().grab_focus():
        action = node.get_action_iface()
        names = [action.get_action_name(i).lower() for i in range(action.get_n_actions())]
        action.do_action(names.index("setfocus"))


def dump(node, depth=0, limit=40):
    """The tree under node, one line per node: role, name, states that matter."""
    lines = []
    try:
        marks = [s for s, state in (("focused", Atspi.StateType.FOCUSED), ("showing", Atspi.StateType.SHOWING))
                 if has_state(node, state)]
        lines.append(f"{'  ' * depth}{role(node)} {name(node)[:80]!r} {' '.join(marks)}".rstrip())
        if depth < limit:
            for child in children(node):
                lines += dump(child, depth + 1, limit)
    except GLib.Error as error:
        lines.append(f"{'  ' * depth}(gone: {error})")
    return lines


class Announcements:
    """What the application tells screen readers without moving the focus: announcements (Qt 6.8)
    and notifications that show (before), as the texts come."""

    def __init__(self):
        self.texts = []
        self._listener = Atspi.EventListener.new(self._note)
        for event in ("object:announcement", "object:state-changed:showing"):
            self._listener.register(event)

    def _note(self, event):
        try:
            if event.type.startswith("object:announcement"):
                self.texts.append(str(event.any_data))
            elif event.detail1 == 1 and role(event.source) == "notification":
                self.texts.append(name(event.source))
        except GLib.Error:
            pass

    def wait_for(self, text, timeout=30.0):
        """True once something with text in it was told; events come in while it waits."""
        start = time.monotonic()
        while time.monotonic() < start + timeout:
            while GLib.MainContext.default().iteration(False):
                pass
            if any(text in told for told in self.texts):
                return True
            time.sleep(0.1)
        return False
