import java.awt.BorderLayout;
import java.awt.Dimension;
import java.awt.FlowLayout;
import java.awt.Window;
import java.awt.event.ActionListener;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.util.ArrayList;
import java.util.List;
import javax.swing.JButton;
import javax.swing.JComponent;
import javax.swing.JDialog;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.JTextArea;
import javax.swing.KeyStroke;
import javax.swing.SwingUtilities;

/**
 * Plain Swing windows for the dialogs on a display.  Every window is made
 * on the event thread, is not modal (the game polls for the answer) and
 * stays on top of the game window.
 */
final class OVwindows {
    private OVwindows() {}

    private static final List<Window> open = new ArrayList<>();

    /** Runs on the event thread, later. */
    static void later(Runnable r) {
        SwingUtilities.invokeLater(r);
    }

    /** A titled dialog at (x, y) with the content in its centre and the buttons below. */
    static JDialog dialog(String title, JComponent content, int x, int y, JButton... buttons) {
        JDialog d = new JDialog((Window) null, title);
        d.setAlwaysOnTop(true);
        d.setDefaultCloseOperation(JDialog.DO_NOTHING_ON_CLOSE);
        d.getContentPane().setLayout(new BorderLayout(6, 6));
        if (content != null)
            d.getContentPane().add(content, BorderLayout.CENTER);
        JPanel row = new JPanel(new FlowLayout(FlowLayout.RIGHT));
        for (JButton b : buttons)
            row.add(b);
        d.getContentPane().add(row, BorderLayout.SOUTH);
        if (buttons.length > 0) {
            d.getRootPane().setDefaultButton(buttons[0]);
            JButton last = buttons[buttons.length - 1];
            d.getRootPane().registerKeyboardAction(e -> last.doClick(), KeyStroke.getKeyStroke(KeyEvent.VK_ESCAPE, 0),
                                                   JComponent.WHEN_IN_FOCUSED_WINDOW);
            d.addWindowListener(new WindowAdapter() {
                @Override
                public void windowClosing(WindowEvent e) {
                    last.doClick();
                }
            });
        }
        d.pack();
        Dimension size = d.getSize();
        d.setSize(Math.max(size.width, 320), Math.max(size.height, 120));
        d.setLocation(Math.max(0, x), Math.max(0, y));
        synchronized (open) {
            open.add(d);
        }
        d.setVisible(true);
        d.toFront();
        return d;
    }

    static JButton button(String text, ActionListener action) {
        JButton b = new JButton(text);
        b.addActionListener(action);
        return b;
    }

    /** A read-only text area in a scroll pane. */
    static JScrollPane text(String text, int rows, int columns) {
        JTextArea area = new JTextArea(text, rows, columns);
        area.setEditable(false);
        area.setLineWrap(true);
        area.setWrapStyleWord(true);
        area.setCaretPosition(0);
        return new JScrollPane(area);
    }

    static void close(Window w) {
        if (w == null)
            return;
        later(() -> {
            w.dispose();
            synchronized (open) {
                open.remove(w);
            }
        });
    }

    /** Closes every window of the dialogs. */
    static void closeAll() {
        later(() -> {
            List<Window> all;
            synchronized (open) {
                all = new ArrayList<>(open);
                open.clear();
            }
            for (Window w : all)
                w.dispose();
        });
    }
}
