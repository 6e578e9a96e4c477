package velkjni.tests;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;

import java.nio.charset.StandardCharsets;

import org.junit.Test;

public class StringsTest {
    // Texts with one- to four-byte UTF-8 forms and a line separator.
    private static final String[] TEXTS = {"Zürich", "日本語", "a\uD83D\uDE00b", "line\u2028break", ""};

    @Test
    public void textsCrossToTheEngineAndBackUnchanged() {
        for (String text : TEXTS) assertEquals(text, BridgeNatives.roundTrip(text));
    }

    @Test
    public void theEngineHoldsStandardUtf8() {
        // Expected bytes: the Java platform's own standard UTF-8 encoder.
        for (String text : TEXTS)
            assertArrayEquals(text, text.getBytes(StandardCharsets.UTF_8), BridgeNatives.engineBytes(text));
        assertArrayEquals(new byte[] {0x61, (byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80, 0x62},
                BridgeNatives.engineBytes("a\uD83D\uDE00b"));
    }

    @Test
    public void invalidEngineBytesBecomeTheReplacementCharacter() {
        assertEquals("a\uFFFDb", BridgeNatives.fromEngineBytes(new byte[] {0x61, (byte) 0xFF, 0x62}));
        assertEquals("a\uD83D\uDE00b", BridgeNatives.fromEngineBytes("a\uD83D\uDE00b".getBytes(StandardCharsets.UTF_8)));
    }

    @Test
    public void aLongStringArrayIsReadInChunksInOrder() {
        // 250 items: more references than a native call may hold without frames of its own.
        String[] items = new String[250];
        for (int i = 0; i < items.length; ++i) items[i] = "item " + i;
        assertArrayEquals(items, BridgeNatives.copyStringArray(items));
    }

    @Test
    public void aNullElementBecomesAnEmptyText() {
        assertArrayEquals(new String[] {"a", "", "c"}, BridgeNatives.copyStringArray(new String[] {"a", null, "c"}));
    }
}
