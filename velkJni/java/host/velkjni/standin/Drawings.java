package velkjni.standin;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;

import ulv.brenn.pellan.metamatrix.MetaMatrix;

/**
 * What the stand-in drawing classes share: a call recorded with readable
 * arguments (arrays spelled out, a meta-matrix as its id and what it holds),
 * and a small valid PNG written under the picture's file name (recorded as
 * "Drawings.wrote").
 */
public final class Drawings {
    /** A 1 x 1 grey PNG. */
    private static final byte[] PNG = {
        (byte) 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
        0, 0, 0, 0x0D, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0x3A, 0x7E, (byte) 0x9B, 0x55,
        0, 0, 0, 0x0A, 'I', 'D', 'A', 'T', 0x78, (byte) 0x9C, 0x63, 0x68, 0x00, 0x00, 0x00, (byte) 0x82, 0x00,
        (byte) 0x81, 0x77, (byte) 0xCD, 0x72, (byte) 0xB6,
        0, 0, 0, 0, 'I', 'E', 'N', 'D', (byte) 0xAE, 0x42, 0x60, (byte) 0x82,
    };

    private Drawings() {}

    /** One argument as the record shows it. */
    public static Object text(Object argument) {
        if (argument instanceof double[]) return Arrays.toString((double[]) argument);
        if (argument instanceof float[]) return Arrays.toString((float[]) argument);
        if (argument instanceof Object[]) return Arrays.deepToString((Object[]) argument);
        if (argument instanceof MetaMatrix) {
            MetaMatrix metaMatrix = (MetaMatrix) argument;
            return "MetaMatrix " + metaMatrix.getIdQuietly() + " nodesets=" + metaMatrix.getNodesetCount()
                    + " graphs=" + metaMatrix.getGraphCount() + " sources=" + metaMatrix.sources.size()
                    + " properties=" + metaMatrix.properties.ids.size();
        }
        return argument;
    }

    /** Records the call (throwing when a test asked for it). */
    public static void enter(String method, Object... arguments) {
        Object[] shown = new Object[arguments.length];
        for (int i = 0; i < arguments.length; ++i) shown[i] = text(arguments[i]);
        Calls.enter(method, shown);
    }

    /** The answer of a boolean drawing method: true unless a test set the code 0. */
    public static boolean answer(String method) {
        return Calls.code(method, 1) != 0;
    }

    /** Writes the picture file; a name that cannot be written is left alone. */
    public static void write(String fileName) {
        if (fileName == null || fileName.isEmpty()) return;
        try {
            Files.write(Paths.get(fileName), PNG);
            Calls.enter("Drawings.wrote", fileName);
        } catch (IOException | RuntimeException e) {
            Calls.enter("Drawings.writeFailed", fileName);
        }
    }
}
