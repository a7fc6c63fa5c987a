import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import javax.swing.JButton;
import javax.swing.JDialog;
import javax.swing.JScrollPane;
import javax.swing.JTree;
import javax.swing.tree.DefaultMutableTreeNode;
import javax.swing.tree.TreePath;

/**
 * The context menus of the office: a title and up to three levels of
 * entries.  Top entry i has counts[i] second-level entries, taken in order
 * from the second list; second-level entry j has subCounts[j] third-level
 * entries, in order from the third list.  The answer is the chosen entries
 * joined by "|" ("" when the menu was closed without a choice).
 */
public final class OVmenus {
    private OVmenus() {}

    private static volatile String selection = "";

    public static void main(String[] args) {
        OVscript.call("OVmenus.main", (Object) args);
    }

    /** The first entry of each level: the script mode's default. */
    private static String firstChoice(String[] top, int[] counts, int n, String[] second, int[] subCounts,
                                      String[] third) {
        if (n <= 0 || top == null || top.length == 0 || top[0] == null)
            return "";
        StringBuilder b = new StringBuilder(top[0]);
        if (counts != null && counts.length > 0 && counts[0] > 0 && second != null && second.length > 0
            && second[0] != null) {
            b.append('|').append(second[0]);
            if (subCounts != null && subCounts.length > 0 && subCounts[0] > 0 && third != null && third.length > 0
                && third[0] != null)
                b.append('|').append(third[0]);
        }
        return b.toString();
    }

    public static void showMenu1(String title, String[] top, int[] counts, int n, String[] second, int[] subCounts,
                                 int m, String[] third, int k, int x, int y) {
        OVscript.call("OVmenus.showMenu1", title, top, counts, n, second, subCounts, m, third, k, x, y);
        if (OVscript.scripted()) {
            selection = OVscript.text("menu", firstChoice(top, counts, n, second, subCounts, third));
            return;
        }
        selection = null;
        OVwindows.later(() -> {
            DefaultMutableTreeNode root = new DefaultMutableTreeNode(title);
            int s = 0;
            int t = 0;
            for (int i = 0; i < n && top != null && i < top.length; i++) {
                DefaultMutableTreeNode a = new DefaultMutableTreeNode(top[i]);
                // An empty slot keeps its place in the lists but shows nothing.
                if (top[i] != null && !top[i].isEmpty())
                    root.add(a);
                int c = counts != null && i < counts.length ? counts[i] : 0;
                for (int j = 0; j < c && second != null && s < m && s < second.length; j++, s++) {
                    DefaultMutableTreeNode b = new DefaultMutableTreeNode(second[s]);
                    a.add(b);
                    int d = subCounts != null && s < subCounts.length ? subCounts[s] : 0;
                    for (int l = 0; l < d && third != null && t < k && t < third.length; l++, t++)
                        b.add(new DefaultMutableTreeNode(third[t]));
                }
            }
            JTree tree = new JTree(root);
            tree.setName("menu");
            tree.setRootVisible(false);
            tree.setShowsRootHandles(true);
            if (tree.getRowCount() > 0)
                tree.setSelectionRow(0);
            JDialog[] self = new JDialog[1];
            Runnable choose = () -> {
                TreePath p = tree.getSelectionPath();
                if (p == null)
                    return;
                StringBuilder b = new StringBuilder();
                Object[] nodes = p.getPath();
                for (int i = 1; i < nodes.length; i++)
                    b.append(i > 1 ? "|" : "").append(nodes[i]);
                selection = b.toString();
                OVwindows.close(self[0]);
            };
            tree.addKeyListener(new KeyAdapter() {
                @Override
                public void keyPressed(KeyEvent e) {
                    if (e.getKeyCode() == KeyEvent.VK_ENTER)
                        choose.run();
                }
            });
            tree.addMouseListener(new MouseAdapter() {
                @Override
                public void mouseClicked(MouseEvent e) {
                    if (e.getClickCount() == 2)
                        choose.run();
                }
            });
            JButton ok = OVwindows.button("Choose", e -> choose.run());
            JButton cancel = OVwindows.button("Cancel", e -> {
                selection = "";
                OVwindows.close(self[0]);
            });
            self[0] = OVwindows.dialog(title, new JScrollPane(tree), x, y, ok, cancel);
        });
    }

    /** The windows were closed: a menu still up answers "". */
    static void closed() {
        if (selection == null)
            selection = "";
    }

    /** null while the menu stands, else the choice. */
    public static String getMenuSelection() {
        return OVscript.answer(selection, "OVmenus.getMenuSelection");
    }
}
