import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A question file of the trigger engine's question action, as the question
 * dialog reads it:
 *
 *   <question>
 *     <type>choice</type>
 *     <text>What protects the file server best?</text>
 *     <choice correct="true">A strong password policy</choice>
 *     <choice>A bigger monitor</choice>
 *   </question>
 *
 * The answer the dialog gives is the letter of the chosen entry ('a' first).
 * A missing or unreadable file gives a question without text or choices.
 */
final class OVquestion {
    String type = "choice";
    String text = "";
    final List<String> choices = new ArrayList<>();
    final List<Boolean> correct = new ArrayList<>();

    private static final Pattern TYPE = Pattern.compile("<type>(.*?)</type>", Pattern.DOTALL);
    private static final Pattern TEXT = Pattern.compile("<text>(.*?)</text>", Pattern.DOTALL);
    private static final Pattern CHOICE = Pattern.compile("<choice(\\s+correct=\"(\\w+)\")?\\s*>(.*?)</choice>",
                                                          Pattern.DOTALL);

    static OVquestion read(String path) {
        OVquestion q = new OVquestion();
        String xml = OVscript.readFile(path);
        Matcher m = TYPE.matcher(xml);
        if (m.find())
            q.type = m.group(1).strip();
        m = TEXT.matcher(xml);
        if (m.find())
            q.text = m.group(1).strip();
        m = CHOICE.matcher(xml);
        while (m.find()) {
            q.choices.add(m.group(3).strip());
            q.correct.add("true".equalsIgnoreCase(m.group(2)) || "yes".equalsIgnoreCase(m.group(2)));
        }
        return q;
    }
}
